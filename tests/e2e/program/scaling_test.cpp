// A desktop that asks programs to scale themselves (a high DPI setting, Qt's own
// scale factors): the dialog is its design times the factor, drawn in the
// screen's own pixels; the saver and the preview stay as they are.
#include "support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace bm_e2e;

struct ScaleCase {
    const char* name;
    e2e::Environment environment; // for the program
    const char* resources;        // merged into the display's resources first, if any
    double factor;                // what the desktop asks for
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

int Scaled(int v, double f) {
    return static_cast<int>(std::lround(v * f));
}

class ScaledDesktop : public testing::TestWithParam<ScaleCase> {
protected:
    void StartOn(ProgramRun& run, const std::vector<std::string>& args) {
        if (GetParam().resources) run.RunTool("xrdb", {"-merge"}, GetParam().resources);
        run.Start(args, GetParam().environment);
    }
    double Factor() const { return GetParam().factor; }
};

TEST_P(ScaledDesktop, SaverCoversTheScreenWithThePictureInTheMiddleAtItsOwnSize) {
    ProgramRun run(1024, 768);
    run.WriteSettings("[MOUSE SETTINGS]\nTrack=0\n");
    StartOn(run, {"/s"});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    e2e::Display& d = run.Display();
    EXPECT_TRUE(d.WaitFor([&] { return d.Geometry(w) == e2e::Rect{0, 0, 1024, 768}; }, 10s));
    std::string seen;
    EXPECT_TRUE(PictureShowsAt(d, 512 - 345, 384 - 86, seen)) << seen;
    // The logo's white frame is as wide as the logo, no wider.
    int white = 0;
    EXPECT_TRUE(d.WaitFor(
        [&] {
            white = LongestWhiteRun(d.GrabScreen(), 1024, 768);
            return white >= 690 && white <= 700;
        },
        5s))
        << "the longest white line: " << white;
    run.SaveScreen(std::string("saver-scaled-") + GetParam().name);
}

TEST_P(ScaledDesktop, PreviewWithoutAHostKeepsItsDesignSize) {
    ProgramRun run(640, 480);
    StartOn(run, {"/p"});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(run.Display().Geometry(w), (e2e::Rect{0, 0, 152, 112}));
}

// What the dialog's client area shows once it is drawn: the same for a while.
std::vector<std::uint32_t> DialogPicture(ProgramRun& run, const e2e::Rect& area) {
    std::vector<std::uint32_t> last;
    auto since = std::chrono::steady_clock::now();
    run.Display().WaitFor(
        [&] {
            auto now = run.Display().Grab(area.x, area.y, area.width, area.height);
            if (now != last) {
                last = std::move(now);
                since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since >= 300ms;
        },
        5s);
    return last;
}

constexpr int kScreenW = 1024, kScreenH = 768;
const e2e::Rect kDesign{(kScreenW - 373) / 2, (kScreenH - 252) / 2, 373, 252};

// The dialog on an unscaled desktop, as its design draws it.
std::vector<std::uint32_t> UnscaledDialog(ProgramRun& run) {
    run.Start({"/c"});
    const e2e::WindowId w = run.Window();
    EXPECT_EQ(run.Display().Geometry(w), kDesign);
    auto picture = DialogPicture(run, kDesign);
    run.Display().SendDeleteWindow(w);
    EXPECT_EQ(run.Exit(), e2e::ExitStatus::ExitCode(0));
    return picture;
}

// Of the dialog's plain areas (pixels whose neighbours, two each way, are all of
// their colour) how many show another colour at their place in the scaled one.
// A control out of its place, or of another size, leaves plain areas of its own
// or of what lies around it where the other should be.
struct PlainAreas {
    int plain = 0, moved = 0;
};
PlainAreas ComparePlainAreas(const std::vector<std::uint32_t>& design,
                             const std::vector<std::uint32_t>& scaled, int scaledWidth,
                             int scaledHeight, double f) {
    PlainAreas n;
    const auto at = [&](int x, int y) { return design[static_cast<std::size_t>(y) * 373 + x]; };
    for (int y = 2; y < 252 - 2; ++y)
        for (int x = 2; x < 373 - 2; ++x) {
            bool plain = true;
            for (int dy = -2; dy <= 2 && plain; ++dy)
                for (int dx = -2; dx <= 2 && plain; ++dx)
                    plain = at(x + dx, y + dy) == at(x, y);
            if (!plain) continue;
            ++n.plain;
            const int sx = std::min(scaledWidth - 1, static_cast<int>((x + 0.5) * f));
            const int sy = std::min(scaledHeight - 1, static_cast<int>((y + 0.5) * f));
            n.moved += scaled[static_cast<std::size_t>(sy) * scaledWidth + sx] != at(x, y);
        }
    return n;
}

TEST_P(ScaledDesktop, DialogIsItsDesignTimesTheFactorWithEveryControlInItsPlace) {
    ProgramRun run(kScreenW, kScreenH);
    const std::string settings = "[MOUSE SETTINGS]\nTrack=1\nSensitivity=1\n";
    run.WriteSettings(settings);
    const auto design = UnscaledDialog(run);

    StartOn(run, {"/c"});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    const double f = Factor();
    const e2e::Rect area{(kScreenW - Scaled(373, f)) / 2, (kScreenH - Scaled(252, f)) / 2,
                         Scaled(373, f), Scaled(252, f)};
    ASSERT_EQ(run.Display().Geometry(w), area);
    const auto scaled = DialogPicture(run, area);
    run.SaveScreen(std::string("settings-scaled-") + GetParam().name);
    if (f == 1) {
        // Nothing to scale: every pixel as the design draws it.
        EXPECT_EQ(scaled, design);
    }
    const PlainAreas n = ComparePlainAreas(design, scaled, area.width, area.height, f);
    EXPECT_GT(n.plain, 373 * 252 / 2);
    // Where plain areas meet at a factor that is not whole, a sample may fall on
    // either side of the rounded edge: a few dozen at 150%. A spin edit moved by
    // 4 design pixels moves some 180.
    EXPECT_LT(n.moved, n.plain / 600) << n.moved << " of " << n.plain << " plain pixels moved";
}

TEST_P(ScaledDesktop, DialogsBoxesAndButtonsWorkByMouseAtTheirScaledPlaces) {
    ProgramRun run(kScreenW, kScreenH);
    const std::string settings = "[MOUSE SETTINGS]\nTrack=1\nSensitivity=1\n";
    run.WriteSettings(settings);
    e2e::Display& d = run.Display();
    const double f = Factor();
    const e2e::Point corner{(kScreenW - Scaled(373, f)) / 2, (kScreenH - Scaled(252, f)) / 2};
    // A design point of the dialog, where it is at this scale.
    const auto at = [&](int x, int y) {
        return e2e::Point{corner.x + Scaled(x, f), corner.y + Scaled(y, f)};
    };
    const auto click = [&](e2e::Point p) {
        d.MovePointer(p.x, p.y);
        d.Click(1);
    };
    // Cancel: the program ends and the file stays as it was.
    StartOn(run, {"/c"});
    ASSERT_NE(run.Window(), 0u);
    DialogPicture(run, {corner.x, corner.y, Scaled(373, f), Scaled(252, f)});
    click(at(250 + 37, 210 + 12));
    EXPECT_EQ(run.Exit(), e2e::ExitStatus::ExitCode(0));
    EXPECT_EQ(run.ReadSettings(), settings);

    // The mouse box unticked at its place, then OK at its.
    run.Start({"/c"}, GetParam().environment);
    ASSERT_NE(run.Window(), 0u);
    DialogPicture(run, {corner.x, corner.y, Scaled(373, f), Scaled(252, f)});
    click(at(10 + 4 + 140, 10 + 16 + 8));
    click(at(148 + 37, 210 + 12));
    EXPECT_EQ(run.Exit(), e2e::ExitStatus::ExitCode(0));
    EXPECT_NE(run.ReadSettings().find("Track=0"), std::string::npos) << run.ReadSettings();
}

INSTANTIATE_TEST_SUITE_P(
    Scales, ScaledDesktop,
    testing::Values(
        ScaleCase{"XftDpi96", {}, "Xft.dpi: 96\n", 1.0},
        ScaleCase{"XftDpi144", {}, "Xft.dpi: 144\n", 1.5},
        ScaleCase{"XftDpi192", {}, "Xft.dpi: 192\n", 2.0},
        ScaleCase{"QtScaleFactor2", {{"QT_SCALE_FACTOR", "2"}}, nullptr, 2.0},
        ScaleCase{"QtScreenScaleFactors150", {{"QT_SCREEN_SCALE_FACTORS", "1.5"}}, nullptr, 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
