/*
 * Runs the framework's application and message loop, then the program's start-up, on a headless
 * backend with a manual clock, so the results don't depend on real time. The loop tests mostly
 * drive it by hand through ProcessPending and Advance. The start-up tests call WinMain, which
 * returns only when the run has ended or failed, so their checks and the request to end are queued
 * in the backend's script beforehand. Created forms are reached through pointers that outlive a
 * test, which is why the StartUp fixture clears them first.
 */
#include "app/runmode.h"
#include "framework/core/exceptions.h"
#include "framework/forms/timer.h"
#include "framework/graphics/canvas.h"
#include "preview/preview.h"
#include "saver/mainform.h"
#include "settings/settings.h"
#include "testapp.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using testutil::TestApp;

// A graphic control that notes when it is painted.
class Marker : public fw::Control {
public:
    // Make supplies the application and the owner; the log belongs to the test and is held by
    // reference, so paints and other events land in one sequence.
    Marker(fw::Application& app, fw::Component* owner, std::vector<std::string>& log)
        : fw::Control(app, owner), log_(log) {}
    bool IsGraphic() const override { return true; }
    void Paint(fw::Canvas&, const fw::Rect&) override { log_.push_back("paint"); }

private:
    std::vector<std::string>& log_;
};

class PlainForm : public fw::Form {
public:
    explicit PlainForm(fw::Application& app) : fw::Form(app) { SetDesignClientSize(200, 100); }
};

// CreateForm fills this anew in each test that uses it, so the form must be created before
// anything is made on it.
PlainForm* Plain = nullptr;

// A form whose creation handler looks at the variable it is being created into.
struct Probe : fw::Form {
    explicit Probe(fw::Application& a) : fw::Form(a) {
        OnCreate = [this](fw::Component*) { sawItself = (Probed == this); };
    }
    bool sawItself = false;
    // Static, because the handler has to read the very variable that CreateForm is given; a
    // pointer set only after creation would still be null or stale there.
    static inline Probe* Probed = nullptr;
};

TEST(Application, VariableIsSetBeforeTheCreationHandlerRuns) {
    TestApp app;
    app->CreateForm(Probe::Probed);
    ASSERT_NE(Probe::Probed, nullptr);
    EXPECT_TRUE(Probe::Probed->sawItself);
    EXPECT_EQ(app->MainForm(), Probe::Probed);
}

TEST(Application, ErrorInTheCreationHandlerIsShownAndCreationGoesOn) {
    TestApp app;
    app->SetTitle("Brindlemoor");
    // The handler notes that it ran and then throws. The form has asked to be visible before that,
    // so the test can tell whether creation carried on to showing it.
    struct Failing : fw::Form {
        explicit Failing(fw::Application& a) : fw::Form(a) {
            SetVisible(true);
            OnCreate = [this](fw::Component*) {
                stepsRun = 1;
                throw fw::EConvertError("'zz' is not a valid integer value");
            };
        }
        int stepsRun = 0;
    };
    Failing* f = nullptr;
    app->CreateForm(f);
    ASSERT_EQ(app.box.shown.size(), 1u);
    EXPECT_EQ(app.box.shown[0].Caption, "Brindlemoor");
    // The exception's text has no full stop; the error box's text gains one.
    EXPECT_EQ(app.box.shown[0].Text, "'zz' is not a valid integer value.");
    EXPECT_EQ(f->stepsRun, 1);
    EXPECT_TRUE(f->Shown()); // a visible form is shown all the same
}

TEST(Application, DefaultTitleIsTheProgramName) {
    TestApp app("/opt/bm/brindlemoor.scr");
    // Both the folder and the extension are dropped. With no title set, this name also heads the
    // error box.
    EXPECT_EQ(app->Title(), "brindlemoor");
    app->ShowException(fw::Exception("Oops"));
    EXPECT_EQ(app.box.shown.back().Caption, "brindlemoor");
    EXPECT_EQ(app.box.shown.back().Text, "Oops.");
}

TEST(Loop, InputComesBeforePaintAndPaintBeforeTheTick) {
    TestApp app;
    std::vector<std::string> log;
    app->CreateForm(Plain);
    auto* marker = Plain->Make<Marker>(log);
    marker->SetParent(Plain);
    marker->SetBounds(0, 0, 10, 10);
    Plain->Show();
    // Gets the first paint out of the way, so that the log cleared next holds only what the test
    // itself causes.
    app->Loop().ProcessPending();
    log.clear();

    auto* timer = Plain->Make<fw::Timer>();
    timer->SetInterval(10);
    timer->SetOnTimer([&] {
        log.push_back("tick");
        app->Loop().Post([&] { log.push_back("input posted by tick"); });
        marker->Invalidate();
    });
    // The clock counts microseconds and the interval milliseconds: 10'000 is exactly the timer's
    // 10 ms, so the tick is due before the input is even posted.
    app.clock.Set(10'000); // the tick is overdue when the input arrives
    app->Loop().Post([&] {
        log.push_back("input");
        marker->Invalidate();
    });
    // Two passes, because the tick itself posts input and asks for a repaint. The expected log
    // puts that repaint ahead of the newly posted input, although input that was waiting from the
    // start came before its paint.
    app->Loop().ProcessPending();
    app->Loop().ProcessPending();
    EXPECT_EQ(
        log, (std::vector<std::string>{"input", "paint", "tick", "paint", "input posted by tick"}));
}

TEST(Loop, AdvanceDeliversExactlyTheTicksOfThatTime) {
    TestApp app;
    app->CreateForm(Plain);
    std::vector<fw::Micros> a, b;
    auto* t1 = Plain->Make<fw::Timer>();
    t1->SetInterval(25);
    t1->SetOnTimer([&] { a.push_back(app.clock.Now()); });
    auto* t2 = Plain->Make<fw::Timer>();
    t2->SetInterval(1000);
    t2->SetOnTimer([&] { b.push_back(app.clock.Now()); });
    // Advance takes milliseconds: 10'000 / 25 gives 400 ticks and 10'000 / 1000 gives 10. A tick
    // on the last instant counts, so both timers fire at 10'000'000 microseconds.
    app->Loop().Advance(10'000);
    ASSERT_EQ(a.size(), 400u);
    ASSERT_EQ(b.size(), 10u);
    EXPECT_EQ(a.front(), 25'000u);
    EXPECT_EQ(a.back(), 10'000'000u);
    // The clock stands at each tick's own due time while its handler runs, not at the end of the
    // advance: the fourth tick of 1000 ms reads 4 seconds.
    EXPECT_EQ(b[3], 4'000'000u);
    EXPECT_EQ(app.clock.Now(), 10'000'000u);
}

TEST(Loop, IntervalZeroNeverTicksAndIntervalsAreUnsigned) {
    TestApp app;
    app->CreateForm(Plain);
    int zero = 0, longest = 0;
    auto* t0 = Plain->Make<fw::Timer>();
    t0->SetInterval(0);
    t0->SetOnTimer([&] { ++zero; });
    auto* tl = Plain->Make<fw::Timer>();
    tl->SetInterval(static_cast<std::uint32_t>(-1)); // a setting of -1: about 49.7 days
    tl->SetOnTimer([&] { ++longest; });
    // One millisecond short of 4294967295, which is what -1 becomes as an unsigned 32-bit
    // interval. The next step of 1 completes it; read as signed, the interval would have been
    // negative.
    app->Loop().Advance(4294967294);
    EXPECT_EQ(longest, 0);
    app->Loop().Advance(1);
    EXPECT_EQ(longest, 1);
    EXPECT_EQ(zero, 0);
}

TEST(Loop, ChangingTheIntervalStartsTheTimerAfresh) {
    TestApp app;
    app->CreateForm(Plain);
    std::vector<fw::Micros> at;
    auto* t = Plain->Make<fw::Timer>();
    t->SetInterval(100);
    t->SetOnTimer([&] { at.push_back(app.clock.Now() / 1000); });
    app->Loop().Advance(250);
    // Set at 250 ms, halfway to the tick due at 300. That one is dropped and counting restarts
    // from here: 290, 330, and then 370, which lies past the end at 350.
    t->SetInterval(40);
    app->Loop().Advance(100);
    EXPECT_EQ(at, (std::vector<fw::Micros>{100, 200, 290, 330}));
}

TEST(Loop, ErrorInATickIsShownAndTheTimerGoesOn) {
    TestApp app;
    app->CreateForm(Plain);
    int ticks = 0;
    auto* t = Plain->Make<fw::Timer>();
    t->SetInterval(10);
    t->SetOnTimer([&] {
        ++ticks;
        throw fw::Exception("bad tick");
    });
    // Ticks fall at 10, 20 and 30 ms. Each throws and gets a box of its own, so an error neither
    // stops the timer nor breaks off the advance.
    app->Loop().Advance(30);
    EXPECT_EQ(ticks, 3);
    ASSERT_EQ(app.box.shown.size(), 3u);
    EXPECT_EQ(app.box.shown[0].Text, "bad tick.");
}

TEST(Loop, HostsTerminationRequestClosesTheMainForm) {
    TestApp app;
    app->CreateForm(Plain);
    auto* t = Plain->Make<fw::Timer>();
    int ticks = 0;
    t->SetInterval(10);
    t->SetOnTimer([&] { ++ticks; });
    // The script step runs when the loop first waits, before the clock has moved to the timer's
    // deadline at 10 ms; hence no tick is counted.
    app.backend.script.push_back([&](fw::MessageLoop&) { app.backend.RequestTermination(); });
    app->Run();
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(ticks, 0);
}

class StartUp : public testing::Test {
protected:
    // These pointers keep their values from one test to the next, and the tests take null to mean
    // that a form was not created.
    void SetUp() override {
        Main = nullptr;
        Prev = nullptr;
        Sets = nullptr;
    }
    testutil::TempDir dir;
};

TEST_F(StartUp, EachModeCreatesItsOneFormAsMainForm) {
    // Has to be called before WinMain, which would otherwise keep waiting with nothing to end it.
    const auto endSoon = [](TestApp& app) {
        app.backend.script.push_back(
            [&app](fw::MessageLoop&) { app.backend.RequestTermination(); });
    };
    {
        TestApp app(dir / "brindlemoor", {"/S"});
        endSoon(app);
        EXPECT_EQ(WinMain(*app), 0);
        ASSERT_NE(Main, nullptr);
        EXPECT_EQ(app->MainForm(), Main);
        EXPECT_TRUE(Main->Shown());
        EXPECT_EQ(app->Title(), "Brindlemoor");
        EXPECT_EQ(Prev, nullptr);
        EXPECT_EQ(Sets, nullptr);
    }
    {
        // The backend has no window 77, yet the dialog still comes up as the main form.
        TestApp app(dir / "brindlemoor", {"/c:77"});
        endSoon(app);
        EXPECT_EQ(WinMain(*app), 0);
        EXPECT_EQ(app->MainForm(), Sets);
    }
    {
        TestApp app(dir / "brindlemoor", {"/p"});
        endSoon(app);
        EXPECT_EQ(WinMain(*app), 0);
        EXPECT_EQ(app->MainForm(), Prev);
    }
}

struct OwnerRow {
    const char* name;
    std::vector<std::string> args;
    std::optional<fw::Rect> ownerWindow; // the window 0x1234, if there is one
    std::uint64_t owner;                 // the dialog's window's
    fw::Point at;                        // the dialog's client area's top left
};
// GoogleTest finds this by the argument's type and prints the row's name in its messages instead
// of raw bytes.
void PrintTo(const OwnerRow& r, std::ostream* os) {
    *os << r.name;
}

class DialogOwner : public StartUp, public testing::WithParamInterface<OwnerRow> {};

// The display settings' window owns the dialog opened for it, which opens over its
// middle (on the screen still); a handle that names no window is none.
TEST_P(DialogOwner, IsTheWindowTheCommandLineNames) {
    TestApp app(dir / "brindlemoor", GetParam().args, {1024, 768});
    // The command line gives handles in decimal: 4660 is 0x1234, while 4661 in the last row
    // matches nothing.
    if (GetParam().ownerWindow) app.backend.ownerWindows[0x1234] = *GetParam().ownerWindow;
    const fw::HeadlessWindow* shown = nullptr;
    app.backend.script.push_back([&](fw::MessageLoop&) {
        shown = app.backend.windows.empty() ? nullptr : app.backend.windows.front();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->owner, GetParam().owner);
        EXPECT_EQ(shown->origin, GetParam().at);
        EXPECT_EQ(shown->client, (fw::Size{373, 252}));
        app.backend.RequestTermination();
    });
    EXPECT_EQ(WinMain(*app), 0);
    // Still null if the script step never ran, in which case the checks inside it would have been
    // skipped unnoticed.
    EXPECT_NE(shown, nullptr);
}

// The client area is 373 by 252. Centred on the screen it starts at (1024 - 373) / 2 = 325 and
// (768 - 252) / 2 = 258. The owner from 100, 100 to 500, 400 has its middle at 300, 250, which
// gives 113, 124. The owner near the corner would put it at about 813, 624, so it is held back to
// 1024 - 373 = 651 and 768 - 252 = 516.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogOwner,
    testing::Values(
        OwnerRow{"NoHandle", {"/c"}, fw::Rect{100, 100, 500, 400}, 0, {325, 258}},
        OwnerRow{
            "OverTheOwnersMiddle", {"/c:4660"}, fw::Rect{100, 100, 500, 400}, 0x1234, {113, 124}},
        OwnerRow{
            "HandleAsAWordOfItsOwn", {"/c", "4660"}, fw::Rect{0, 0, 1024, 768}, 0x1234, {325, 258}},
        OwnerRow{"KeptOnTheScreen", {"/c:4660"}, fw::Rect{900, 700, 1100, 800}, 0x1234, {651, 516}},
        OwnerRow{"NamesNoWindow", {"/c:4661"}, fw::Rect{100, 100, 500, 400}, 0, {325, 258}}),
    [](const auto& info) { return info.param.name; });

struct FineTimerRow {
    const char* name;
    std::vector<std::string> args;
    int wanted; // while the form is shown
};
void PrintTo(const FineTimerRow& r, std::ostream* os) {
    *os << r.name;
}

class FineTimers : public StartUp, public testing::WithParamInterface<FineTimerRow> {};

// The saver and the preview in a host's window animate: the timers are kept fine
// while they run, and the system's are left alone for the dialog.
TEST_P(FineTimers, AreWantedOnlyWhileAModeThatAnimatesRuns) {
    TestApp app(dir / "brindlemoor", GetParam().args);
    // 0x2A00003 is the 44040195 that the PreviewInAHost row passes; the other rows don't name this
    // window.
    app.backend.foreignWindows[0x2A00003] = {100, 50, 420, 290};
    // Neither 0 nor 1, so a step that never ran fails in every row.
    int whileShown = -1;
    app.backend.script.push_back([&](fw::MessageLoop&) {
        whileShown = app.backend.fineTimerWants;
        app.backend.RequestTermination();
    });
    EXPECT_EQ(WinMain(*app), 0);
    EXPECT_EQ(whileShown, GetParam().wanted);
    // The application goes first while the backend lives on in TestApp, so the count can still be
    // read: a request made during the run must have been matched by a release.
    app.app.reset(); // the program's end
    EXPECT_EQ(app.backend.fineTimerWants, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FineTimers,
                         testing::Values(FineTimerRow{"Saver", {"/s"}, 1},
                                         FineTimerRow{"PreviewInAHost", {"/p", "44040195"}, 1},
                                         FineTimerRow{"PreviewOfItsOwn", {"/p"}, 0},
                                         FineTimerRow{"Dialog", {"/c"}, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(StartUp, CloseRequestEndsTheProgramWithZero) {
    TestApp app(dir / "brindlemoor", {"/c"});
    bool closedAfterOpening = false;
    app.backend.script.push_back([&](fw::MessageLoop& loop) {
        closedAfterOpening = Sets && Sets->Shown();
        // Posted rather than performed on the spot, so the close is handled by the loop itself and
        // not from within its wait.
        loop.Post([] { Sets->Perform(fw::WM_CLOSE); });
    });
    // One step is taken at each wait, so this one is reached only if the loop waits again after
    // handling the close.
    app.backend.script.push_back(
        [](fw::MessageLoop&) { FAIL() << "the loop went on after the close"; });
    EXPECT_EQ(WinMain(*app), 0);
    EXPECT_TRUE(closedAfterOpening);
    EXPECT_TRUE(app->Terminated());
    EXPECT_TRUE(app.box.shown.empty());
}

TEST_F(StartUp, FailureOutsideTheCreationHandlerShowsOneEmptyBox) {
    // A program without its photograph cannot build the saver's window.
    TestApp app(dir / "brindlemoor", {"/s"}, {1024, 768}, fw::Resources());
    // No script step ends this run: the failure alone must make WinMain return, and still with 0.
    // Unlike an error in a creation handler, the box carries no message.
    EXPECT_EQ(WinMain(*app), 0);
    ASSERT_EQ(app.box.shown.size(), 1u);
    EXPECT_EQ(app.box.shown[0].Text, "");
    EXPECT_EQ(app.box.shown[0].Caption, "Brindlemoor");
    EXPECT_FALSE(testutil::Exists(dir / "brindlemoor.ini")); // nothing ran that would write it
}

TEST_F(StartUp, FailureWhileShowingShowsOneEmptyBox) {
    TestApp app(dir / "brindlemoor", {"/c"});
    // The form can be created, but the backend refuses its window, so the failure comes later than
    // in the test above and must end the same way.
    app.backend.failWindows = true;
    EXPECT_EQ(WinMain(*app), 0);
    ASSERT_EQ(app.box.shown.size(), 1u);
    EXPECT_EQ(app.box.shown[0].Text, "");
}

} // namespace
