// The saver started by a screen-saver host that handed it a window to draw in.
#include "app/runmode.h"
#include "framework/core/windowid.h"
#include "framework/forms/image.h"
#include "framework/forms/label.h"
#include "framework/forms/timer.h"
#include "saver/mainform.h"
#include "saver/saverrandom.h"
#include "saver_fixture.h"
#include "settings/settings.h"
#include "settingsfile/settingsfile.h"
#include "testapp.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace {

using testutil::TempDir;
using testutil::TestApp;

// These tests run the saver against a headless backend that names a foreign window as its host,
// and check that it draws inside that window, follows its size and leaves input to it. Make resets
// the global saver state, builds the app and describes the host. Start then puts the settings file
// in place and shows the form, while Run goes through WinMain instead, with one scripted step for
// each wait of the loop. Time moves only when a test advances the clock, so logo positions can be
// worked out tick by tick. The last tests check the one-line error output and the parsing of
// window ids.
constexpr std::uint64_t kHost = 0x2A00003;

// A settings file that differs from the defaults in every timer.
constexpr const char* kOwn =
    "[BM LOGO SETTINGS]\nSpeed=40\n[BM PICTURE SETTINGS]\nSpeed=3000\n[BRINDLEMOOR TEXT]\n"
    "Speed=500\n";

// The names of everything in a folder, and below it.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(e.path().string());
    // The iterator gives entries in no fixed order, so only sorted lists can be compared from one
    // call to the next.
    std::sort(names.begin(), names.end());
    return names;
}

// The saver on a 1024 x 768 screen, started by a host whose window at (200, 100)
// has the given size, created and shown as the start-up does it.
class HostedSaver : public testing::Test {
protected:
    // Make comes first because the settings path is derived from the app's program name, and the
    // file is written before the form is shown so that its values are there to be read. With
    // nullopt no file is written.
    void Start(fw::Size host,
               std::optional<std::string> ini = std::string(testutil::kDefaultSettings)) {
        Make({"/s"}, host);
        if (ini) testutil::WriteFile(SettingsFile((**app).ExeName()), *ini);
        saver_test::ShowSaverForm(*app);
    }
    void Make(std::vector<std::string> args, fw::Size host) {
        // These globals outlive a single test, and a test may also start the saver twice, so both
        // are cleared before the new app is built.
        SaverState = TSaverState{};
        Main = nullptr;
        app = std::make_unique<TestApp>(dir / "brindlemoor", std::move(args));
        app->backend.saverHost = kHost;
        app->backend.foreignWindows[kHost] = fw::Bounds(200, 100, host.Width, host.Height);
        app->backend.cursor = {500, 400};
    }
    fw::MessageLoop& Loop() { return (*app)->Loop(); }
    // Valid only once a window has been created, as front() on an empty list is undefined.
    fw::HeadlessWindow& Window() { return *app->backend.windows.front(); }
    const fw::Surface& Screen() { return Main->GetSurface(); }
    fw::Rect PictureRect() {
        return fw::Bounds(Main->Image2->Left(), Main->Image2->Top(), Main->Image2->Width(),
                          Main->Image2->Height());
    }
    void ResizeHost(fw::Size size) {
        // The loop is run right after the resize so that callers find the form already adapted.
        app->backend.ResizeForeignWindow(kHost, fw::Bounds(200, 100, size.Width, size.Height));
        Loop().ProcessPending();
    }

    // Declared before app and therefore destroyed after it: the folder outlives the app that uses
    // it.
    TempDir dir;
    std::unique_ptr<TestApp> app;
};

class HostSize : public HostedSaver, public testing::WithParamInterface<fw::Size> {};

TEST_P(HostSize, IsAChildAtTheHostsOriginAndSizeAndItsScreenIsTheHost) {
    const fw::Size host = GetParam();
    Start(host);
    EXPECT_EQ(Main->ParentWindow(), kHost);
    EXPECT_EQ(Window().parent, kHost);
    EXPECT_TRUE(Window().visible);
    EXPECT_FALSE(Window().fullScreen);
    // Relative to the parent, so a window that fills the host sits at (0, 0) and not at the host's
    // screen position (200, 100).
    EXPECT_EQ(Window().origin, (fw::Point{0, 0}));
    EXPECT_EQ(Window().client, host);
    EXPECT_TRUE(Window().followsParent);
    EXPECT_FALSE(Window().takesInput);
    EXPECT_EQ(Main->ClientWidth(), host.Width);
    EXPECT_EQ(Main->ClientHeight(), host.Height);
    EXPECT_EQ(SaverState.ScreenWidth, host.Width);
    EXPECT_EQ(SaverState.ScreenHeight, host.Height);
    // Half of 691 x 173, rounded down, is 345 and 86. In the host 1024 wide the left edge is 512 -
    // 345 = 167; in the one 424 wide it is 212 - 345 = -133, so the picture runs over both sides
    // and is not shrunk.
    EXPECT_EQ(PictureRect(), fw::Bounds(host.Width / 2 - 345, host.Height / 2 - 86, 691, 173));
    // The pointer and the stacking are the host's.
    EXPECT_FALSE(app->backend.cursorHidden);
    EXPECT_FALSE(Window().broughtToFront);
    EXPECT_TRUE(app->box.shown.empty());
    // One tick at the default interval of 25 ms, which moves the logo 3 right and 2 down from the
    // corner.
    Loop().Advance(25);
    EXPECT_EQ(Screen().Pixel(3, 2), 0xFFFFFFu); // the logo's white frame, where it landed
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostSize, testing::Values(fw::Size{1024, 768}, fw::Size{424, 768}, fw::Size{480, 300}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, hence an "x" without blanks,
        // as in 480x300.
        return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
    });

TEST_F(HostedSaver, InAHostNarrowerThanTheLogoTheLeftCyclesAndTheTopBounces) {
    Start({480, 300});
    std::vector<std::int32_t> lefts;
    std::int32_t lowest = 0;
    bool turnedUp = false, turnedDown = false;
    for (int tick = 0; tick < 400; ++tick) {
        Loop().Advance(25);
        // Ten ticks cover the five-step cycle twice.
        if (tick < 10) lefts.push_back(SaverState.LogoLeft);
        lowest = std::max(lowest, SaverState.LogoTop);
        turnedUp = turnedUp || !SaverState.LogoMovingDown;
        // The logo starts out moving down, so a downward move counts as a turn only after an
        // upward one has been seen.
        turnedDown = turnedDown || (turnedUp && SaverState.LogoMovingDown);
    }
    // From a left above 0 the logo goes back by 2, and from 0 or below it goes forward by 3: 3, 1,
    // -1, 2, 0 and then 3 again.
    EXPECT_EQ(lefts, (std::vector<std::int32_t>{3, 1, -1, 2, 0, 3, 1, -1, 2, 0}));
    // The top goes down by 2 a tick, so it reaches 194 after 97 ticks, well within the 400 that
    // are run.
    EXPECT_EQ(lowest, 300 - 106); // its last row on the window's last row
    EXPECT_TRUE(turnedUp);
    EXPECT_TRUE(turnedDown);
}

TEST_F(HostedSaver, KeysAndPointerMovesDoNotEndIt) {
    Start({1024, 768});
    Main->Perform(fw::WM_CHAR, 'a');
    Main->Perform(fw::WM_CHAR, 0x1B);
    // Two points far apart, so that a comparison with the previous position would see a large
    // move.
    Main->Perform(fw::WM_MOUSEMOVE, 0, fw::MakePointParam(0, 0));
    Main->Perform(fw::WM_MOUSEMOVE, 0, fw::MakePointParam(1000, 700));
    // A zero parameter says that the application is being deactivated.
    Main->Perform(fw::WM_ACTIVATEAPP, 0); // the host's business too
    Loop().Advance(100);
    EXPECT_FALSE((*app)->Terminated());
}

TEST_F(HostedSaver, EndsWhenItsWindowIsDestroyedOrTheHostAsksItToEnd) {
    Start({1024, 768});
    Main->Perform(fw::WM_DESTROY);
    EXPECT_TRUE((*app)->Terminated());
    // The first app has already terminated, so the second way to end needs a fresh one.
    Start({1024, 768});
    app->backend.RequestTermination();
    Loop().ProcessPending();
    EXPECT_TRUE((*app)->Terminated());
}

TEST_F(HostedSaver, FollowsTheHostsNewSize) {
    Start({1024, 768});
    Loop().Advance(100 * 25);
    // 100 ticks of 3 right and 2 down. The sizes that follow rely on this position lying outside
    // the smaller host's limits.
    ASSERT_EQ(SaverState.LogoLeft, 300);
    ASSERT_EQ(SaverState.LogoTop, 200);

    // Smaller: the logo is brought inside at once and bounces within the new edges.
    ResizeHost({480, 300});
    EXPECT_EQ(Screen().Width(), 480);
    EXPECT_EQ(Screen().Height(), 300);
    EXPECT_EQ(SaverState.ScreenWidth, 480);
    EXPECT_EQ(SaverState.ScreenHeight, 300);
    EXPECT_EQ(PictureRect(), fw::Bounds(240 - 345, 150 - 86, 691, 173));
    // The logo is wider than 480, so no left keeps it wholly inside and it goes to 0. The top only
    // has to come up from 200 to 194.
    EXPECT_EQ(SaverState.LogoLeft, 0);
    EXPECT_EQ(SaverState.LogoTop, 300 - 106);
    Loop().Advance(25);
    EXPECT_FALSE(SaverState.LogoMovingDown);
    // Leaves room for one downward step of 2 past the edge.
    EXPECT_LE(SaverState.LogoTop + 106, 300 + 2);

    // Larger: the new area is the saver's too, black around the picture, which is
    // centred anew, and the caption jumps all over it.
    ResizeHost({1280, 1024});
    EXPECT_EQ(Screen().Width(), 1280);
    EXPECT_EQ(PictureRect(), fw::Bounds(640 - 345, 512 - 86, 691, 173));
    EXPECT_EQ(Screen().Pixel(1279, 1023), 0u);
    std::int32_t farthest = 0;
    // A fixed seed makes the 40 jumps the same in every run, so the check on the farthest one
    // cannot fail by chance.
    SeedSaverRandom(1);
    for (int i = 0; i < 40; ++i) {
        Main->Timer3Timer(Main);
        farthest = std::max(farthest, Main->Label1->Left() + Main->Label1->Width());
        ASSERT_LE(Main->Label1->Left() + Main->Label1->Width(), 1280);
    }
    // A right edge beyond 1024 is possible only if the jumps use the new width and not the one the
    // saver started with.
    EXPECT_GT(farthest, 1024);
}

TEST_F(HostedSaver, AStopBringsNoBurstOfTicks) {
    Start({1024, 768});
    Loop().Advance(50);
    const std::int32_t before = SaverState.LogoLeft;
    // Stopped for a minute (SIGSTOP, then SIGCONT): the clock has run on meanwhile.
    app->clock.Set(app->clock.Now() + 60'000'000);
    // A minute holds 2400 ticks of 25 ms. Several passes are made so that a backlog worked off one
    // tick per pass would show as well.
    for (int pass = 0; pass < 10; ++pass)
        Loop().ProcessPending();
    // At most two steps of 3 pixels, where catching up on every missed tick would give far more
    // movement.
    EXPECT_LE(SaverState.LogoLeft - before, 2 * 3);
    Loop().Advance(25);
    EXPECT_FALSE((*app)->Terminated());
}

// --- Settings: read, never written ---------------------------------------------

TEST_F(HostedSaver, ReadsItsSettingsFileAndLeavesItAsItWas) {
    Start({1024, 768}, kOwn);
    EXPECT_EQ(Main->Timer1->Interval(), 40u);
    EXPECT_EQ(Main->Timer2->Interval(), 3000u);
    EXPECT_EQ(Main->Timer3->Interval(), 500u);
    // The whole text is compared, so a rewrite that kept the values but changed the layout would
    // show too.
    EXPECT_EQ(testutil::ReadFile(dir / "brindlemoor.ini"), kOwn);
}

TEST_F(HostedSaver, WithoutASettingsFileRunsOnTheDefaultsAndWritesNone) {
    // Taken before the start, so that any file the saver makes in the folder or below it appears
    // as a difference.
    const auto before = Listing(dir.Path());
    Start({1024, 768}, std::nullopt);
    EXPECT_EQ(Listing(dir.Path()), before);
    EXPECT_EQ(Main->Timer1->Interval(), 25u);
    EXPECT_EQ(Main->Timer2->Interval(), 10000u);
    EXPECT_EQ(Main->Timer3->Interval(), 1000u);
    EXPECT_TRUE(SaverState.TrackMouse);
    EXPECT_TRUE(app->box.shown.empty());
}

TEST_F(HostedSaver, WhereItMayNotWriteItReadsTheStartingValuesAndShowsNoBox) {
    // A folder the user cannot write, with an administrator's file beside the
    // program: the user's own file would start from it, and is not made.
    testutil::WriteFile(dir / "brindlemoor.ini", kOwn);
    testutil::MakeOwnClosedFolder(dir / "user-config");
    chmod(dir.Path().c_str(), 0555);
    // Permission bits do not hold back a privileged user, so the saver has to run without
    // privileges for the closed folders to count. What it finds comes back as one string and is
    // checked outside.
    const std::string result = testutil::WithoutPrivileges([&] {
        Start({1024, 768}, std::nullopt);
        std::ostringstream out;
        out << SettingsFile((**app).ExeName()) << "|" << Main->Timer1->Interval() << ","
            << Main->Timer2->Interval() << "," << Main->Timer3->Interval() << "|boxes "
            << app->box.shown.size() << "|shown " << Main->Shown();
        return out.str();
    });
    // Entries of a folder can be removed only while it is writable, so this must be undone before
    // the temporary folder is cleaned up.
    chmod(dir.Path().c_str(), 0755);
    // The path named is the user's own file, yet the intervals are those of the file beside the
    // program.
    EXPECT_EQ(result,
              (dir / "user-config/brindlemoor/brindlemoor.ini") + "|40,3000,500|boxes 0|shown 1");
    EXPECT_FALSE(testutil::Exists(dir / "user-config/brindlemoor"));
}

// --- Start-up ------------------------------------------------------------------

// The start-up, run to its end: a host's termination request comes after the
// first wait, and a second wait would be a loop that did not end.
class HostedStartUp : public HostedSaver {
protected:
    int Run(std::vector<std::string> args, fw::Size host = {1024, 768}) {
        Make(std::move(args), host);
        // The dialog's global is cleared as well, so that a pointer from an earlier run cannot
        // pass for this run's form.
        Sets = nullptr;
        app->backend.script.push_back([this](fw::MessageLoop&) {
            // Recorded during the wait, because after WinMain returns it could no longer be told
            // whether the form was up when the request came.
            shownWhenAsked = Main && Main->Shown();
            app->backend.RequestTermination();
        });
        app->backend.script.push_back(
            [](fw::MessageLoop&) { FAIL() << "the loop went on after the request"; });
        return WinMain(**app);
    }
    bool shownWhenAsked = false;
};

TEST_F(HostedStartUp, TerminationRequestEndsItWithZero) {
    EXPECT_EQ(Run({"/s"}), 0);
    EXPECT_TRUE(shownWhenAsked);
    EXPECT_EQ(Main->ParentWindow(), kHost);
    EXPECT_TRUE((*app)->Terminated());
}

// The first argument alone picks the mode, and its letter may be upper or lower case.
TEST_F(HostedStartUp, ArgumentsAfterTheFirstChangeNothing) {
    // XScreenSaver's settings window runs the saver with its preview's window id appended.
    EXPECT_EQ(Run({"/S", "--window-id", "0x2a00003"}), 0);
    ASSERT_NE(Main, nullptr);
    EXPECT_EQ(Main->ParentWindow(), kHost);
}

// A host is present here too, but only the saver mode draws in it: the dialog is the main form and
// its window has no parent.
TEST_F(HostedStartUp, OtherArgumentsStillOpenTheDialog) {
    for (const char* arg : {"-root", "--root", "/c"}) {
        EXPECT_EQ(Run({arg}), 0) << arg;
        EXPECT_EQ(Main, nullptr) << arg;
        EXPECT_EQ((*app)->MainForm(), Sets) << arg;
        EXPECT_EQ(Window().parent, 0u) << arg;
    }
}

struct GoneCase {
    const char* name;
    std::uint64_t named; // what the host's variable held, parsed (0: no window id)
};
// GoogleTest calls this to show the parameter, which it would otherwise print as raw bytes.
void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class HostGone : public HostedStartUp, public testing::WithParamInterface<GoneCase> {};

TEST_P(HostGone, EndsAtOnceWithZeroAndShowsNothing) {
    Make({"/s"}, {1024, 768});
    // Replaces the host set by Make. The backend knows only the window kHost, so 12345 names none;
    // 0 still means that there is a host, unlike an empty saverHost.
    app->backend.saverHost = GetParam().named;
    // Fails on the very first wait, as WinMain has to return before its loop ever waits.
    app->backend.script.push_back([](fw::MessageLoop&) { FAIL() << "the loop waited"; });
    EXPECT_EQ(WinMain(**app), 0);
    EXPECT_EQ(Main, nullptr);
    EXPECT_TRUE(app->backend.windows.empty());
    EXPECT_TRUE(app->box.shown.empty());
    EXPECT_FALSE(testutil::Exists(dir / "brindlemoor.ini"));
}

INSTANTIATE_TEST_SUITE_P(Table, HostGone,
                         testing::Values(GoneCase{"NamesNoWindow", 12345},
                                         GoneCase{"NoWindowId", 0}),
                         [](const auto& info) { return info.param.name; });

// The program's resources without the logo: the creation handler fails.
fw::Resources WithoutTheLogo() {
    // Static, so the filtered list is built once and stays alive for every Resources object made
    // from it.
    static const std::vector<fw::ResourceEntry> entries = [] {
        std::vector<fw::ResourceEntry> kept;
        for (const fw::ResourceEntry& e : EmbeddedResources())
            if (e.Name != "TEXTY") kept.push_back(e);
        return kept;
    }();
    return fw::Resources(entries);
}

TEST_F(HostedStartUp, ErrorsAreOneLineEachOnStandardErrorAndNoBox) {
    Make({"/s"}, {1024, 768});
    app->app.reset(); // the old run lets go of the backend first
    // The same backend, clock and box go into the new app, so the host set up by Make still
    // applies and only the resources differ.
    app->app = std::make_unique<fw::Application>(
        fw::Application::Parts{app->backend, app->clock, app->box,
                               fw::Arguments(dir / "brindlemoor", {"/s"}), WithoutTheLogo()});
    app->backend.script.push_back([this](fw::MessageLoop&) { app->backend.RequestTermination(); });
    // Capturing has to begin before WinMain, as the error is written during the start-up.
    testing::internal::CaptureStderr();
    const int code = WinMain(**app);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(app->box.shown.empty());
    // Comparing the complete output also shows that the error is reported once and nothing else is
    // printed.
    EXPECT_EQ(err, "Brindlemoor: Resource TEXTY not found.\n");
    ASSERT_NE(Main, nullptr);
    EXPECT_TRUE(Main->Shown()); // the show goes on
}

TEST_F(HostedStartUp, WithoutAHostTheSameErrorIsABox) {
    Make({"/s"}, {1024, 768});
    // With no host at all the same failure goes to the message box, whose text carries no program
    // name in front.
    app->backend.saverHost.reset();
    app->app.reset();
    app->app = std::make_unique<fw::Application>(
        fw::Application::Parts{app->backend, app->clock, app->box,
                               fw::Arguments(dir / "brindlemoor", {"/s"}), WithoutTheLogo()});
    app->backend.script.push_back([this](fw::MessageLoop&) { app->backend.RequestTermination(); });
    EXPECT_EQ(WinMain(**app), 0);
    ASSERT_EQ(app->box.shown.size(), 1u);
    EXPECT_EQ(app->box.shown[0].Text, "Resource TEXTY not found.");
}

TEST(ErrorLine, IsCaptionAndTextOnOneLine) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    fw::LineErrorBox box(out);
    box.ShowError("Brindlemoor", "Unable to write to /usr/bin/brindlemoor.ini.");
    // Each line-break character becomes one blank, so "\r\n" leaves two between "second" and
    // "third".
    box.ShowError("Brindlemoor", "first\nsecond\r\nthird");
    // With an empty text the caption stands alone, without the colon.
    box.ShowError("Brindlemoor", "");
    // A stream that was written to must be repositioned before it is read.
    std::rewind(out);
    std::string written(256, '\0');
    // Cut to the bytes actually read, otherwise the zero padding would spoil the comparison.
    written.resize(std::fread(written.data(), 1, written.size(), out));
    std::fclose(out);
    EXPECT_EQ(written, "Brindlemoor: Unable to write to /usr/bin/brindlemoor.ini.\n"
                       "Brindlemoor: first second  third\nBrindlemoor\n");
}

// --- The window id a host hands over ---------------------------------------------

struct IdCase {
    const char* name;
    const char* text;
    // nullopt means that the text is refused.
    std::optional<std::uint64_t> id;
};
void PrintTo(const IdCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowIdText : public testing::TestWithParam<IdCase> {};

TEST_P(WindowIdText, IsReadAsHostsWriteIt) {
    EXPECT_EQ(fw::ParseWindowId(GetParam().text), GetParam().id);
}

// Hex needs the 0x prefix in either case, blanks around the number are skipped, and signs or
// trailing text are refused. Zero is no window id, and 4294967295, the largest 32-bit value, is
// the last one accepted. Decimal 44040195 equals 0x2A00003.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowIdText,
    testing::Values(
        IdCase{"Decimal", "44040195", kHost}, IdCase{"Hex", "0x2a00003", kHost},
        IdCase{"HexUpperCase", "0X2A00003", kHost}, IdCase{"Blanks", " \t0x2a00003\n", kHost},
        IdCase{"Largest", "4294967295", 0xFFFFFFFFu},
        IdCase{"PastThirtyTwoBits", "4294967296", std::nullopt},
        IdCase{"NineHexDigits", "0x100000000", std::nullopt}, IdCase{"Zero", "0", std::nullopt},
        IdCase{"HexZero", "0x0", std::nullopt}, IdCase{"Empty", "", std::nullopt},
        IdCase{"PrefixAlone", "0x", std::nullopt}, IdCase{"Word", "window", std::nullopt},
        IdCase{"TrailingText", "12abc", std::nullopt}, IdCase{"Negative", "-5", std::nullopt},
        IdCase{"Plus", "+5", std::nullopt}, IdCase{"Dollar", "$2A00003", std::nullopt},
        IdCase{"HexDigitsWithoutPrefix", "2a00003", std::nullopt}),
    [](const auto& info) { return info.param.name; });

} // namespace
