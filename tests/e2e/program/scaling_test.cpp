// A desktop that asks programs to scale themselves (a high DPI setting, Qt's own
// scale factors): the saver, the dialog and the preview still work pixel for
// pixel on the screen.
#include "support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace bm_e2e;

struct ScaleCase {
    const char* name;
    e2e::Environment environment; // for the program
    const char* resources;        // merged into the display's resources first, if any
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaledDesktop : public testing::TestWithParam<ScaleCase> {
protected:
    void StartOn(ProgramRun& run, const std::vector<std::string>& args) {
        if (GetParam().resources) run.RunTool("xrdb", {"-merge"}, GetParam().resources);
        run.Start(args, GetParam().environment);
    }
};

TEST_P(ScaledDesktop, SaverCoversTheScreenWithThePictureInTheMiddleAtItsOwnSize) {
    ProgramRun run(1024, 768);
    run.WriteSettings("[MOUSE SETTINGS]\nTrack=0\n");
    StartOn(run, {"/s"});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    e2e::Display& d = run.Display();
    EXPECT_TRUE(d.waitFor([&] { return d.geometry(w) == e2e::Rect{0, 0, 1024, 768}; }, 10s));
    std::string seen;
    EXPECT_TRUE(PictureShowsAt(d, 512 - 345, 384 - 86, seen)) << seen;
    // The logo's white frame is as wide as the logo, no wider.
    int white = 0;
    EXPECT_TRUE(d.waitFor(
        [&] {
            white = longestWhiteRun(d.grabScreen(), 1024, 768);
            return white >= 690 && white <= 700;
        },
        5s))
        << "the longest white line: " << white;
    run.SaveScreen(std::string("saver-scaled-") + GetParam().name);
}

// What the dialog's client area shows once it is drawn: the same for a while.
std::vector<std::uint32_t> DialogPicture(ProgramRun& run, const e2e::Rect& area) {
    std::vector<std::uint32_t> last;
    auto since = std::chrono::steady_clock::now();
    run.Display().waitFor(
        [&] {
            auto now = run.Display().grab(area.x, area.y, area.width, area.height);
            if (now != last) {
                last = std::move(now);
                since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since >= 300ms;
        },
        5s);
    return last;
}

TEST_P(ScaledDesktop, DialogLooksAsOnAnUnscaledDesktopAndItsButtonsWork) {
    ProgramRun run(800, 600);
    const std::string settings = "[MOUSE SETTINGS]\nTrack=1\nSensitivity=1\n";
    run.WriteSettings(settings);
    e2e::Display& d = run.Display();
    const e2e::Rect area{(800 - 373) / 2, (600 - 252) / 2, 373, 252};
    run.Start({"/c"});
    const e2e::WindowId plain = run.Window();
    ASSERT_NE(plain, 0u);
    ASSERT_EQ(d.geometry(plain), area);
    const auto unscaled = DialogPicture(run, area);
    d.sendDeleteWindow(plain);
    ASSERT_EQ(run.Exit(), e2e::ExitStatus::exitCode(0));

    StartOn(run, {"/c"});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(d.geometry(w), area);
    const auto scaled = DialogPicture(run, area);
    ASSERT_EQ(scaled.size(), unscaled.size());
    int differ = 0;
    for (std::size_t i = 0; i < scaled.size(); ++i)
        differ += scaled[i] != unscaled[i];
    EXPECT_EQ(differ, 0) << "pixels unlike those of the dialog on an unscaled desktop";
    run.SaveScreen(std::string("settings-scaled-") + GetParam().name);
    // Cancel where the layout puts it: the program ends and the file stays as it was.
    d.movePointer(area.x + 250 + 37, area.y + 210 + 12);
    d.click(1);
    EXPECT_EQ(run.Exit(), e2e::ExitStatus::exitCode(0));
    EXPECT_EQ(run.ReadSettings(), settings);
}

TEST_P(ScaledDesktop, PreviewWithoutAHostKeepsItsDesignSize) {
    ProgramRun run(640, 480);
    StartOn(run, {"/p"});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(run.Display().geometry(w), (e2e::Rect{0, 0, 152, 112}));
}

INSTANTIATE_TEST_SUITE_P(
    Scales, ScaledDesktop,
    testing::Values(ScaleCase{"QtScaleFactor2", {{"QT_SCALE_FACTOR", "2"}}, nullptr},
                    ScaleCase{"QtScreenScaleFactors2", {{"QT_SCREEN_SCALE_FACTORS", "2"}}, nullptr},
                    ScaleCase{"XftDpi192", {}, "Xft.dpi: 192\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
