// The saver on a desk of several monitors: the show on the primary one, every
// other monitor covered by a plain black window whose keys and pointer moves
// count as the saver's own.
#include "framework/forms/monitorcovers.h"
#include "saver_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fw::Rect;
using saver_test::Saver;
using testutil::SettingsWith;

const std::string kDefaults(testutil::kDefaultSettings);

// --- What a window over the primary monitor leaves to cover ---------------------------

struct AreasCase {
    const char* name;
    Rect shown;
    std::vector<Rect> monitors;
    std::vector<Rect> uncovered;
};
void PrintTo(const AreasCase& c, std::ostream* os) {
    *os << c.name;
}

class Uncovered : public testing::TestWithParam<AreasCase> {};

TEST_P(Uncovered, IsWhatTheMonitorsHoldOutsideTheWindow) {
    EXPECT_EQ(fw::UncoveredAreas(GetParam().shown, GetParam().monitors), GetParam().uncovered);
}

const Rect kPrimary{0, 0, 1024, 768};

INSTANTIATE_TEST_SUITE_P(
    Desks, Uncovered,
    testing::Values(
        AreasCase{"OneMonitor", kPrimary, {kPrimary}, {}},
        AreasCase{"TwoSideBySide",
                  {0, 0, 1280, 800},
                  {{0, 0, 1280, 800}, {1280, 0, 2560, 800}},
                  {{1280, 0, 2560, 800}}},
        AreasCase{"PrimaryInTheMiddleOfThree",
                  {1024, 0, 2048, 768},
                  {{0, 0, 1024, 768}, {1024, 0, 2048, 768}, {2048, 0, 3072, 900}},
                  {{0, 0, 1024, 768}, {2048, 0, 3072, 900}}},
        AreasCase{"LeftOfAndAboveThePrimaryAtNegativeCoordinates",
                  kPrimary,
                  {{-1280, -200, 0, 824}, kPrimary, {0, -600, 800, 0}},
                  {{-1280, -200, 0, 824}, {0, -600, 800, 0}}},
        // Xvfb keeps a monitor for its one output over the whole screen beside
        // those that split it: the part beside the primary is covered once.
        AreasCase{"WholeScreenMonitorBesideItsHalves",
                  {1280, 0, 2560, 800},
                  {{1280, 0, 2560, 800}, {0, 0, 1280, 800}, {0, 0, 2560, 800}},
                  {{0, 0, 1280, 800}}},
        AreasCase{"MirrorOfThePrimary", kPrimary, {kPrimary, kPrimary}, {}},
        AreasCase{"SmallerMirrorInsideThePrimary", kPrimary, {kPrimary, {0, 0, 800, 600}}, {}},
        // A bigger monitor showing the primary's picture in its corner: the rest of
        // it, below and right of the window, never the window itself.
        AreasCase{"MonitorHoldingThePrimary",
                  kPrimary,
                  {kPrimary, {0, 0, 1920, 1080}},
                  {{0, 768, 1920, 1080}, {1024, 0, 1920, 768}}},
        AreasCase{
            "MonitorHoldingThePrimaryInItsMiddle",
            {100, 100, 200, 200},
            {{0, 0, 300, 300}},
            {{0, 0, 300, 100}, {0, 200, 300, 300}, {0, 100, 100, 200}, {200, 100, 300, 200}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The saver's covers ---------------------------------------------------------------

// The saver with monitors besides the primary one, on which the pointer starts.
class SaverOnMonitors : public Saver {
protected:
    void StartOn(std::vector<Rect> others, const std::string& ini = kDefaults,
                 fw::Point cursor = {500, 400}) {
        pendingMonitors_ = std::move(others);
        StartWith(ini, cursor);
    }
    void StartWith(const std::string& ini, fw::Point cursor) {
        SaverState = TSaverState{};
        Main = nullptr;
        app = std::make_unique<testutil::TestApp>(
            dir / "brindlemoor", std::vector<std::string>{"/s"}, fw::Size{1024, 768}, resources);
        testutil::WriteFile(Path(), ini);
        app->backend.cursor = cursor;
        app->backend.screenOrigin = screenOrigin;
        app->backend.otherMonitors = pendingMonitors_;
        saver_test::ShowSaverForm(*app);
    }
    // The windows shown now other than the saver's own.
    std::vector<fw::HeadlessWindow*> Covers() {
        std::vector<fw::HeadlessWindow*> covers;
        for (fw::HeadlessWindow* w : app->backend.VisibleWindows())
            if (&w->form != Main) covers.push_back(w);
        return covers;
    }
    std::vector<Rect> CoveredAreas() {
        std::vector<Rect> areas;
        for (const fw::HeadlessWindow* w : Covers())
            areas.push_back(
                fw::Bounds(w->origin.X, w->origin.Y, w->client.Width, w->client.Height));
        return areas;
    }
    fw::HeadlessWindow& CoverAt(const Rect& area) {
        for (fw::HeadlessWindow* w : Covers())
            if (w->origin == fw::Point{area.Left, area.Top}) return *w;
        ADD_FAILURE() << "no cover at " << area.Left << "," << area.Top;
        return *app->backend.windows.front();
    }
    void MoveOver(fw::HeadlessWindow& w, std::int32_t x, std::int32_t y) {
        // What the platform reports: client coordinates of the window under the pointer.
        w.form.Perform(fw::WM_MOUSEMOVE, 0, fw::MakePointParam(x, y));
    }
    bool Ended() { return (*app)->Terminated(); }

    std::vector<Rect> pendingMonitors_;
};

std::string WithSensitivity(int s) {
    const std::string value = std::to_string(s);
    return SettingsWith({{"MOUSE SETTINGS", "Sensitivity", value}});
}

TEST_F(SaverOnMonitors, CoversEveryOtherMonitorWithAPlainBlackTopmostWindow) {
    const Rect left{-800, 0, 0, 600}, right{1024, 100, 2304, 1124};
    StartOn({left, right});
    // The show is on the primary monitor, as on a desk of one.
    const fw::HeadlessWindow& main = *app->backend.windows.front();
    EXPECT_EQ(&main.form, Main);
    EXPECT_EQ(main.origin, (fw::Point{0, 0}));
    EXPECT_EQ(main.client, (fw::Size{1024, 768}));
    EXPECT_TRUE(main.activates);
    EXPECT_EQ(PictureRect(), fw::Bounds(512 - 345, 384 - 86, 691, 173));

    EXPECT_EQ(CoveredAreas(), (std::vector<Rect>{left, right}));
    for (const fw::HeadlessWindow* w : Covers()) {
        EXPECT_TRUE(w->fullScreen);
        EXPECT_TRUE(w->takesInput);
        EXPECT_FALSE(w->activates); // the saver's window keeps the keyboard
        EXPECT_EQ(w->form.Style, fw::FormStyle::fsStayOnTop);
        EXPECT_EQ(w->form.Border, fw::BorderStyle::bsNone);
        EXPECT_EQ(w->form.EraseColor(), fw::clBlack);
        // It draws nothing: the platform fills it with its colour.
        EXPECT_TRUE(w->form.GetSurface().Empty());
        EXPECT_EQ(w->presentCalls, 0u);
    }
    EXPECT_TRUE(app->backend.cursorHidden);
    Loop().Advance(1000);
    EXPECT_FALSE(Ended());
}

TEST_F(SaverOnMonitors, ACharacterKeyOnAnotherMonitorEndsIt) {
    const Rect right{1024, 0, 2048, 768};
    StartOn({right});
    CoverAt(right).form.Perform(fw::WM_CHAR, 'q');
    EXPECT_TRUE(Ended());
}

// The pointer starts on the primary monitor 10 pixels right of its left edge,
// beyond which lies another monitor; moves over that monitor count from the
// start in the saver's coordinates, whatever the platform's are.
struct CrossingCase {
    const char* name;
    fw::Point primaryOrigin; // where the platform puts the primary's corner
    std::int32_t coverX;     // the move, in the left monitor's window
    bool ends;
};
void PrintTo(const CrossingCase& c, std::ostream* os) {
    *os << c.name;
}

class PointerOnTheLeftMonitor : public SaverOnMonitors,
                                public testing::WithParamInterface<CrossingCase> {};

TEST_P(PointerOnTheLeftMonitor, CountsFromWhereThePointerWasAtStart) {
    const fw::Point o = GetParam().primaryOrigin;
    screenOrigin = o;
    const Rect left{o.X - 800, o.Y, o.X, o.Y + 600};
    StartOn({left}, WithSensitivity(20), {o.X + 10, o.Y + 200});
    ASSERT_EQ(SaverState.StartCursorX, 10);
    MoveOver(CoverAt(left), GetParam().coverX, 200);
    EXPECT_EQ(Ended(), GetParam().ends);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PointerOnTheLeftMonitor,
    testing::Values(CrossingCase{"WithinTheToleranceAcrossTheEdge", {0, 0}, 790, false},
                    CrossingCase{"BeyondTheTolerance", {0, 0}, 789, true},
                    CrossingCase{"FarAway", {0, 0}, 0, true},
                    // X11: the left monitor at the origin, the primary right of it.
                    CrossingCase{"PrimaryAwayFromTheOriginWithin", {800, 0}, 790, false},
                    CrossingCase{"PrimaryAwayFromTheOriginBeyond", {800, 0}, 789, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverOnMonitors, MovesAboveThePrimaryCountInItsCoordinatesToo) {
    const Rect above{200, -600, 1000, 0};
    StartOn({above}, WithSensitivity(20), {500, 10});
    fw::HeadlessWindow& cover = CoverAt(above);
    MoveOver(cover, 300, 590); // (500, -10)
    EXPECT_FALSE(Ended());
    MoveOver(cover, 300, 589); // (500, -11)
    EXPECT_TRUE(Ended());
}

TEST_F(SaverOnMonitors, WithTrackingOffMovesOnAnotherMonitorEndNothing) {
    const Rect right{1024, 0, 2048, 768};
    StartOn({right}, SettingsWith({{"MOUSE SETTINGS", "Track", "0"}}));
    MoveOver(CoverAt(right), 0, 0);
    MoveOver(CoverAt(right), 1000, 700);
    EXPECT_FALSE(Ended());
    CoverAt(right).form.Perform(fw::WM_CHAR, ' ');
    EXPECT_TRUE(Ended());
}

TEST_F(SaverOnMonitors, AMonitorPluggedInIsCoveredAndOnePulledOutLosesItsWindow) {
    const Rect right{1024, 0, 2048, 768}, left{-1280, 0, 0, 1024};
    StartOn({right});
    app->backend.ChangeMonitors({right, left});
    Loop().ProcessPending();
    EXPECT_EQ(CoveredAreas(), (std::vector<Rect>{right, left}));

    app->backend.ChangeMonitors({left});
    Loop().ProcessPending();
    EXPECT_EQ(CoveredAreas(), (std::vector<Rect>{left}));
    // A key on what is left still ends it.
    EXPECT_FALSE(Ended());
    CoverAt(left).form.Perform(fw::WM_CHAR, 'x');
    EXPECT_TRUE(Ended());
}

TEST_F(SaverOnMonitors, AMonitorThatMovedIsCoveredWhereItIsNow) {
    StartOn({{1024, 0, 2048, 768}});
    const std::size_t windows = app->backend.windows.size();
    app->backend.ChangeMonitors({{1024, 200, 1824, 800}});
    Loop().ProcessPending();
    EXPECT_EQ(CoveredAreas(), (std::vector<Rect>{{1024, 200, 1824, 800}}));
    // The window of the old place serves the new one.
    EXPECT_EQ(app->backend.windows.size(), windows);
}

TEST_F(SaverOnMonitors, OnOneMonitorThereIsOnlyTheSaversWindow) {
    StartOn({});
    EXPECT_TRUE(Covers().empty());
    EXPECT_EQ(app->backend.windows.size(), 1u);
}

TEST_F(SaverOnMonitors, InsideAHostsWindowItCoversNothing) {
    // The hosts start one saver a monitor, each in a window of theirs.
    SaverState = TSaverState{};
    Main = nullptr;
    app = std::make_unique<testutil::TestApp>(dir / "brindlemoor", std::vector<std::string>{"/s"});
    app->backend.otherMonitors = {{1024, 0, 2048, 768}};
    app->backend.saverHost = 0x2A00003;
    app->backend.foreignWindows[0x2A00003] = fw::Bounds(0, 0, 640, 480);
    saver_test::ShowSaverForm(*app);
    app->backend.ChangeMonitors({{1024, 0, 2048, 768}, {2048, 0, 3072, 768}});
    Loop().ProcessPending();
    EXPECT_EQ(app->backend.windows.size(), 1u);
    EXPECT_TRUE(Covers().empty());
}

} // namespace
