// The saver on a desk of several monitors (RandR monitors on one Xvfb screen):
// no monitor shows the desktop, the show is on the primary one, and what the
// user does over any monitor ends it by the same rules.
#include "support.h"
#include "xquery.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>

namespace {

using namespace bm_e2e;

// The desktop's colour: wherever it shows, a monitor is left uncovered.
constexpr std::uint32_t kDesktop = 0x00FF00;

std::string SettingsTracking(bool track, int sensitivity) {
    return "[MOUSE SETTINGS]\nTrack=" + std::to_string(track ? 1 : 0) +
           "\nSensitivity=" + std::to_string(sensitivity) + "\n";
}

std::string Geometry(const e2e::Rect& r) {
    // Sizes in millimetres as well: xrandr wants them; 96 pixels an inch.
    return std::to_string(r.width) + "/" + std::to_string(r.width * 254 / 960) + "x" +
           std::to_string(r.height) + "/" + std::to_string(r.height * 254 / 960) + "+" +
           std::to_string(r.x) + "+" + std::to_string(r.y);
}

struct Desk {
    const char* name;
    e2e::Size screen;
    std::vector<e2e::Rect> monitors;
    std::size_t primary; // which of them
};
void PrintTo(const Desk& d, std::ostream* os) {
    *os << d.name;
}

// Splits the screen into the desk's monitors. The first takes the screen's one
// output, so that no monitor of the whole screen stays beside them.
void SetMonitors(ProgramRun& run, const std::vector<e2e::Rect>& monitors, std::size_t primary) {
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const std::string name = (i == primary ? "*m" : "m") + std::to_string(i);
        run.RunTool("xrandr",
                    {"--setmonitor", name, Geometry(monitors[i]), i == 0 ? "screen" : "none"});
    }
}

// How many pixels of the rectangle show the desktop.
int DesktopShowing(e2e::Display& d, const e2e::Rect& r) {
    const auto px = d.Grab(r.x, r.y, r.width, r.height);
    return static_cast<int>(std::count(px.begin(), px.end(), kDesktop));
}

bool NoDesktopShowing(e2e::Display& d, const std::vector<e2e::Rect>& monitors, std::string& seen,
                      std::chrono::milliseconds within = 5s) {
    return d.WaitFor(
        [&] {
            seen.clear();
            for (const e2e::Rect& m : monitors)
                if (const int n = DesktopShowing(d, m))
                    seen += std::to_string(n) + " pixels of the desktop on the monitor at " +
                            std::to_string(m.x) + "," + std::to_string(m.y) + "; ";
            return seen.empty();
        },
        within);
}

e2e::Point Middle(const e2e::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

class SaverOnDesk : public testing::TestWithParam<Desk> {
protected:
    // The saver on the desk, the pointer put on the primary monitor first.
    void Start(const std::string& settings, e2e::Point pointer) {
        const Desk& desk = GetParam();
        run_ = std::make_unique<ProgramRun>(desk.screen.width, desk.screen.height);
        PaintRoot(run_->Display(), kDesktop);
        SetMonitors(*run_, desk.monitors, desk.primary);
        run_->WriteSettings(settings);
        run_->Display().MovePointer(pointer.x, pointer.y);
        run_->Start({"/s"});
        window_ = run_->Window();
    }
    const e2e::Rect& Primary() const { return GetParam().monitors[GetParam().primary]; }
    // A monitor beside the primary one, and which side it is on (-1 left, 1 right).
    std::pair<e2e::Rect, int> Neighbour() const {
        for (const e2e::Rect& m : GetParam().monitors) {
            if (m.x + m.width == Primary().x) return {m, -1};
            if (m.x == Primary().x + Primary().width) return {m, 1};
        }
        ADD_FAILURE() << "no monitor beside the primary one";
        return {Primary(), 1};
    }
    bool Running(std::chrono::milliseconds wait = 400ms) {
        return !run_->Program().WaitExit(wait).has_value();
    }

    std::unique_ptr<ProgramRun> run_;
    e2e::WindowId window_ = 0;
};

TEST_P(SaverOnDesk, LeavesNoMonitorShowingTheDesktopWithTheShowOnThePrimary) {
    Start(SettingsTracking(false, 1), Middle(Primary()));
    ASSERT_NE(window_, 0u);
    e2e::Display& d = run_->Display();
    EXPECT_TRUE(d.WaitFor([&] { return d.Geometry(window_) == Primary(); }, 10s))
        << *d.Geometry(window_);
    std::string seen;
    EXPECT_TRUE(NoDesktopShowing(d, GetParam().monitors, seen)) << seen;
    const e2e::Point middle = Middle(Primary());
    EXPECT_TRUE(PictureShowsAt(d, middle.x - 345, middle.y - 86, seen)) << seen;
    run_->SaveScreen(std::string("monitors-") + GetParam().name);
    // The other monitors stay black: the logo and the name keep to the primary.
    for (const e2e::Rect& m : GetParam().monitors) {
        if (m == Primary()) continue;
        const auto px = d.Grab(m.x, m.y, m.width, m.height);
        EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](std::uint32_t p) { return p == 0; }))
            << "something drawn on the monitor at " << m.x << "," << m.y;
    }
    EXPECT_TRUE(Running(0ms));
}

TEST_P(SaverOnDesk, AKeyWithThePointerOverAnotherMonitorEndsItWithZero) {
    Start(SettingsTracking(false, 1), Middle(Primary()));
    ASSERT_NE(window_, 0u);
    e2e::Display& d = run_->Display();
    const e2e::Point over = Middle(Neighbour().first);
    d.MovePointer(over.x, over.y);
    // The pointer stays hidden there too.
    EXPECT_TRUE(d.WaitFor([&] { return d.CursorIsHidden(); }, 5s));
    d.KeyTap(XK_Shift_L);
    EXPECT_TRUE(Running());
    d.KeyTap(XK_a);
    EXPECT_EQ(run_->Exit(), e2e::ExitStatus::ExitCode(0));
}

TEST_P(SaverOnDesk, APointerMoveBeyondTheToleranceOverAnotherMonitorEndsIt) {
    // The pointer starts 3 pixels from the edge the neighbour shares with the
    // primary; a tolerance of 5 lets it cross that edge by 2 pixels, not by 3.
    const auto [neighbour, side] = Neighbour();
    const int edge = side < 0 ? Primary().x : Primary().x + Primary().width - 1;
    const int y = Primary().y + Primary().height / 2;
    const int start = edge - side * 3;
    Start(SettingsTracking(true, 5), {start, y});
    ASSERT_NE(window_, 0u);
    e2e::Display& d = run_->Display();
    std::string seen;
    ASSERT_TRUE(NoDesktopShowing(d, GetParam().monitors, seen)) << seen;
    d.MovePointer(start + side * 5, y);
    EXPECT_TRUE(Running()) << "ended by a move of 5 pixels onto the monitor at " << neighbour.x;
    d.MovePointer(start + side * 6, y);
    EXPECT_EQ(run_->Exit(), e2e::ExitStatus::ExitCode(0));
}

INSTANTIATE_TEST_SUITE_P(
    Desks, SaverOnDesk,
    testing::Values(
        Desk{"TwoSideBySide", {1600, 600}, {{0, 0, 800, 600}, {800, 0, 800, 600}}, 0},
        Desk{"ThreePrimaryInTheMiddle",
             {2400, 700},
             {{0, 0, 800, 600}, {800, 0, 800, 700}, {1600, 0, 800, 600}},
             1},
        Desk{"PrimaryOnTheRight", {1824, 768}, {{0, 0, 800, 600}, {800, 0, 1024, 768}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaverMonitors, AMonitorAddedWhileItRunsIsCoveredWithinASecond) {
    ProgramRun run(1600, 600);
    PaintRoot(run.Display(), kDesktop);
    const e2e::Rect left{0, 0, 800, 600}, right{800, 0, 800, 600};
    SetMonitors(run, {left}, 0);
    run.WriteSettings(SettingsTracking(false, 1));
    run.Display().MovePointer(400, 300);
    run.Start({"/s"});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    e2e::Display& d = run.Display();
    // No monitor there yet: the desktop shows, and nobody sees it.
    ASSERT_TRUE(d.WaitFor([&] { return DesktopShowing(d, left) == 0; }, 10s));
    ASSERT_EQ(DesktopShowing(d, right), 800 * 600);

    run.RunTool("xrandr", {"--setmonitor", "m1", Geometry(right), "none"});
    std::string seen;
    EXPECT_TRUE(NoDesktopShowing(d, {left, right}, seen, 1s)) << seen;
    EXPECT_EQ(d.Geometry(w), left);

    // Taken away again, its window goes.
    const auto viewable = [&] {
        const auto all = d.TopLevelWindowsOf(run.Program().Pid());
        return std::count_if(all.begin(), all.end(),
                             [&](e2e::WindowId x) { return d.Viewable(x); });
    };
    EXPECT_EQ(viewable(), 2);
    run.RunTool("xrandr", {"--delmonitor", "m1"});
    EXPECT_TRUE(d.WaitFor([&] { return viewable() == 1; }, 1s));
    EXPECT_TRUE(run.Program().Running());
}

} // namespace
