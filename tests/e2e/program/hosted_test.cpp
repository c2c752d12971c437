// The saver started as a screen-saver host starts it: "/s" with the host's
// window named in XSCREENSAVER_WINDOW.
#include "settingstext.h"
#include "support.h"
#include "xquery.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

namespace {

using namespace bm_e2e;

const std::string kSettings = testutil::SettingsWith({{"MOUSE SETTINGS", "Sensitivity", "5"}});

// Where the host's window lies on the 1280 x 1024 display.
constexpr int kHostX = 20, kHostY = 10;

std::string Decimal(e2e::WindowId id) {
    return std::to_string(id);
}

std::string Hex(e2e::WindowId id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// A host's window of the given size, and the saver started for it with these
// arguments and the window's id written as `written` writes it.
struct HostedRun : GuestRun {
    HostedRun(int width, int height, std::string (*written)(e2e::WindowId) = Hex,
              std::vector<std::string> args = {"/s"}, const std::string& settings = kSettings)
        : GuestRun({1280, 1024}, {kHostX, kHostY, width, height}), w(width), h(height) {
        if (!settings.empty()) run.WriteSettings(settings);
        if (args.size() > 1 && args.back() == "<id>") args.back() = Hex(host.Id());
        Start(args, {{"XSCREENSAVER_WINDOW", written(host.Id())}});
    }
    bool Running(std::chrono::milliseconds wait = 400ms) {
        return !run.Program().WaitExit(wait).has_value();
    }
    // True when no window of the program but its child in the host is viewable.
    bool NothingElseShows() {
        for (e2e::WindowId top : run.Display().TopLevelWindowsOf(run.Program().Pid()))
            if (run.Display().Viewable(top)) return false;
        return true;
    }
    std::vector<std::uint32_t> Grab() { return run.Display().Grab(kHostX, kHostY, w, h); }
    // The first row of the host's window crossed by a run of white nearly as wide
    // as the window (or the logo): the top of the logo's frame; -1 if none.
    int LogoRow() {
        const auto px = Grab();
        const int wanted = std::min(w, 693) - 8;
        for (int y = 0; y < h; ++y) {
            const std::vector<std::uint32_t> row(px.begin() + static_cast<std::ptrdiff_t>(y) * w,
                                                 px.begin() +
                                                     static_cast<std::ptrdiff_t>(y + 1) * w);
            if (LongestWhiteRun(row, w, 1) >= wanted) return y;
        }
        return -1;
    }

    int w, h;
};

struct HostCase {
    const char* name;
    int width, height;
    std::string (*written)(e2e::WindowId);
    std::vector<std::string> args;
};
void PrintTo(const HostCase& c, std::ostream* os) {
    *os << c.name;
}

class HostedSaver : public testing::TestWithParam<HostCase> {};

TEST_P(HostedSaver, IsAChildAtTheHostsOriginWithItsSizeAndDrawsThere) {
    const HostCase& c = GetParam();
    HostedRun r(c.width, c.height, c.written, c.args);
    ASSERT_TRUE(r.found) << r.run.Program().ReadStderr();
    e2e::Display& d = r.run.Display();
    EXPECT_EQ(d.Geometry(r.child), (e2e::Rect{kHostX, kHostY, c.width, c.height}));
    EXPECT_TRUE(r.NothingElseShows());

    // The photograph in the middle of the host's window, the logo bouncing in it.
    PhotoCount photo;
    EXPECT_TRUE(d.WaitFor(
        [&] {
            photo = CountPhoto(r.Grab(), c.width, c.height, c.width / 2 - 345, c.height / 2 - 86);
            return photo.Shows();
        },
        10s))
        << photo.grey << " grey and " << photo.red << " red of " << photo.total;
    EXPECT_TRUE(d.WaitFor([&] { return LongestWhiteRun(r.Grab(), c.width, c.height) >= 690; }, 5s));
    r.run.SaveScreen(std::string("hosted-") + c.name);

    // The host keeps the pointer as it is, and nobody holds the keyboard or the pointer.
    d.MovePointer(kHostX + 100, kHostY + 100);
    EXPECT_FALSE(d.CursorIsHidden());
    EXPECT_TRUE(InputIsFree(d));
    EXPECT_TRUE(r.NothingElseShows());
    EXPECT_TRUE(r.Running(0ms));
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostedSaver,
    testing::Values(HostCase{"Hex", 1024, 768, Hex, {"/s"}},
                    HostCase{"Decimal", 1024, 768, Decimal, {"/s"}},
                    HostCase{"UpperCase", 800, 600, Decimal, {"/S"}},
                    HostCase{"PreviewArguments", 800, 600, Hex, {"/s", "--window-id", "<id>"}}),
    [](const auto& info) { return std::string(info.param.name); });

class NarrowHost : public testing::TestWithParam<e2e::Size> {};

TEST_P(NarrowHost, ShowsTheLogoMoving) {
    const auto [w, h] = GetParam();
    // The logo alone on black, where its white frame is easy to follow.
    const std::string settings = testutil::SettingsWith(
        {{"BM PICTURE SETTINGS", "Show", "0"}, {"BRINDLEMOOR TEXT", "Show", "0"}});
    HostedRun r(w, h, Hex, {"/s"}, settings);
    ASSERT_TRUE(r.found) << r.run.Program().ReadStderr();
    std::vector<int> rows;
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(150ms);
        rows.push_back(r.LogoRow());
    }
    r.run.SaveScreen("hosted-narrow-" + std::to_string(w) + "x" + std::to_string(h));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), -1), 0) << "the logo was not seen";
    EXPECT_GT(std::set<int>(rows.begin(), rows.end()).size(), 2u) << "the logo did not move";
}

INSTANTIATE_TEST_SUITE_P(Sizes, NarrowHost,
                         testing::Values(e2e::Size{424, 768}, e2e::Size{480, 300}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(HostedSaverSize, FollowsTheHostsWindowAndDrawsInTheNewArea) {
    HostedRun r(480, 300);
    ASSERT_TRUE(r.found);
    e2e::Display& d = r.run.Display();
    ASSERT_TRUE(r.host.Command("resize 1000 700", "resized"));
    EXPECT_TRUE(d.WaitFor(
        [&] {
            return d.Geometry(r.child) == e2e::Rect{kHostX, kHostY, 1000, 700};
        },
        5s));
    r.w = 1000;
    r.h = 700;
    // The photograph is in the new middle, and the host's grey shows nowhere (the
    // photograph and the caption's edges have a few pixels of that grey of their own).
    EXPECT_TRUE(d.WaitFor(
        [&] {
            const auto px = r.Grab();
            return CountPhoto(px, 1000, 700, 500 - 345, 350 - 86).Shows() &&
                   std::count(px.begin(), px.end(), 0x808080u) < 2000;
        },
        5s));
    r.run.SaveScreen("hosted-resized");
    ASSERT_TRUE(r.host.Command("resize 424 300", "resized"));
    EXPECT_TRUE(d.WaitFor(
        [&] {
            return d.Geometry(r.child) == e2e::Rect{kHostX, kHostY, 424, 300};
        },
        5s));
    EXPECT_TRUE(r.Running(0ms));
}

TEST(HostedSaverEnd, SurvivesAStopAndGoesOnDrawing) {
    HostedRun r(800, 600);
    ASSERT_TRUE(r.found);
    r.run.Program().Signal(SIGSTOP);
    std::this_thread::sleep_for(1500ms);
    const int stopped = r.LogoRow();
    r.run.Program().Signal(SIGCONT);
    EXPECT_TRUE(r.Running(300ms));
    EXPECT_TRUE(r.run.Display().WaitFor([&] { return r.LogoRow() != stopped; }, 2s));
    r.run.Program().Signal(SIGTERM);
    EXPECT_EQ(r.run.Exit(1s), e2e::ExitStatus::ExitCode(0));
}

// A host that grabs the screen (xsecurelock) listens on the root window and logs
// every request sent there as unexpected: the windows inside a host's send none.
struct RequestsCase {
    const char* name;
    std::vector<std::string> args; // "<id>" stands for the host window's
    bool hosted;                   // with XSCREENSAVER_WINDOW naming it
};
void PrintTo(const RequestsCase& c, std::ostream* os) {
    *os << c.name;
}

class InsideAHost : public testing::TestWithParam<RequestsCase> {};

TEST_P(InsideAHost, SendsNothingMeantForAWindowManager) {
    const RequestsCase& c = GetParam();
    ProgramRun run(640, 480);
    RootRequests requests(run.Server().Name());
    HostWindow host(run.Server(), 400, 300, kHostX, kHostY);
    ASSERT_NE(host.Id(), 0u);
    EXPECT_EQ(requests.Received(), std::vector<std::string>{}) << "sent by the host window";
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "<id>") a = Decimal(host.Id());
    e2e::Environment env;
    if (c.hosted) env.emplace_back("XSCREENSAVER_WINDOW", Decimal(host.Id()));
    run.Start(args, env);
    ASSERT_TRUE(host.Reported("child-mapped", 20s)) << run.Program().ReadStderr();
    std::this_thread::sleep_for(500ms); // its first ticks, and whatever comes with them
    ASSERT_TRUE(run.Program().Signal(SIGTERM));
    ASSERT_EQ(run.Exit(), e2e::ExitStatus::ExitCode(0));
    EXPECT_EQ(requests.Received(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Windows, InsideAHost,
                         testing::Values(RequestsCase{"HostedSaver", {"/s"}, true},
                                         RequestsCase{"Preview", {"/p", "<id>"}, false}),
                         [](const testing::TestParamInfo<RequestsCase>& info) {
                             return info.param.name;
                         });

class UnusableHostWindow : public testing::TestWithParam<std::string> {};

TEST_P(UnusableHostWindow, EndsItAtOnceWithZero) {
    ProgramRun run(640, 480);
    run.WriteSettings(kSettings);
    run.Start({"/s"}, {{"XSCREENSAVER_WINDOW", GetParam()}});
    EXPECT_EQ(run.Exit(2s), e2e::ExitStatus::ExitCode(0));
    EXPECT_EQ(run.ReadSettings(), kSettings);
}

INSTANTIATE_TEST_SUITE_P(Values, UnusableHostWindow,
                         testing::Values("12345", "0x7654321", "window", "0x", "-1"),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return "Value_" + name;
                         });

TEST(HostedSaverSettings, ThatCannotBeWrittenShowNoBoxAndAreNotWritten) {
    ProgramRun run(1280, 1024);
    HostWindow host(run.Server(), 800, 600, kHostX, kHostY);
    // A folder where the settings file would go: no file can be made there, even by root.
    std::filesystem::create_directory(run.SettingsPath());
    run.Start({"/s"}, {{"XSCREENSAVER_WINDOW", Decimal(host.Id())}});
    e2e::Display& d = run.Display();
    const bool drawing = d.WaitFor(
        [&] {
            const auto px = d.Grab(kHostX, kHostY, 800, 600);
            return LongestWhiteRun(px, 800, 600) >= 690;
        },
        20s);
    EXPECT_TRUE(drawing) << run.Program().ReadStderr();
    std::this_thread::sleep_for(500ms);
    for (e2e::WindowId top : d.TopLevelWindowsOf(run.Program().Pid()))
        EXPECT_FALSE(d.Viewable(top)) << "a window over the screen: " << d.WindowName(top);
    EXPECT_TRUE(std::filesystem::is_directory(run.SettingsPath()));
    EXPECT_EQ(run.Program().ReadStderr().find("Unable to write"), std::string::npos);
    run.Program().Signal(SIGTERM);
    EXPECT_EQ(run.Exit(1s), e2e::ExitStatus::ExitCode(0));
}

class OtherArgument : public testing::TestWithParam<std::string> {};

TEST_P(OtherArgument, OpensTheDialogEvenWithAHostsWindowNamed) {
    ProgramRun run(1024, 768);
    HostWindow host(run.Server(), 400, 300, kHostX, kHostY);
    run.Start({GetParam()}, {{"XSCREENSAVER_WINDOW", Hex(host.Id())}});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(run.Display().Parent(w), run.Display().Root());
    EXPECT_EQ(run.Display().Children(host.Id()).size(), 0u);
    run.Display().SendDeleteWindow(w);
    EXPECT_EQ(run.Exit(), e2e::ExitStatus::ExitCode(0));
}

INSTANTIATE_TEST_SUITE_P(Arguments, OtherArgument, testing::Values("-root", "--root"),
                         [](const auto& info) {
                             return info.param == "-root" ? "Root" : "DoubleDashRoot";
                         });

TEST(HostedSaverVariable, ThatIsEmptyLeavesTheSaverFullScreen) {
    ProgramRun run(640, 480);
    run.WriteSettings(kSettings);
    run.Start({"/s"}, {{"XSCREENSAVER_WINDOW", ""}});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(run.Display().WaitFor(
        [&] {
            return run.Display().Geometry(w) == e2e::Rect{0, 0, 640, 480};
        },
        10s));
}

} // namespace
