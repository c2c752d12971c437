/*
 * Runs the program in its several modes and checks the windows it opens and the exit code it
 * leaves with. Each start gets its own ProgramRun, so the cases share no state. Where a test
 * closes, signals or cuts off a running program, it first waits for the window, so that the
 * program is past its start by then.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace bm_e2e;

TEST(StartUp, SettingsDialogIsATopLevelWindowThatACloseRequestEnds) {
    ProgramRun run(800, 600);
    run.Start({"/c"});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    // A window manager that put the dialog in a frame would make that frame the parent; here it
    // must be the root itself.
    EXPECT_EQ(run.Display().Parent(w), run.Display().Root());
    run.Display().SendDeleteWindow(w);
    EXPECT_EQ(run.Exit(), e2e::ExitStatus::ExitCode(0));
}

TEST(StartUp, SaverInCapitalsCoversTheScreen) {
    ProgramRun run(640, 480);
    run.Start({"/S"});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    // Polled, as the window may be found before it has its full size.
    EXPECT_TRUE(run.Display().WaitFor(
        [&] {
            return run.Display().Geometry(w) == e2e::Rect{0, 0, 640, 480};
        },
        10s))
        << *run.Display().Geometry(w);
}

// The size of the error box the preview shows for a handle that is no number.
std::optional<e2e::Rect> BoxFor(const std::string& handle) {
    ProgramRun run(800, 600);
    run.Start({"/p", handle});
    const e2e::WindowId box = run.Window();
    if (!box) return std::nullopt;
    EXPECT_EQ(run.Display().WindowName(box), "Brindlemoor");
    // The length and the first byte tell the pictures apart: both handles below are 14 long, so
    // the names end in 14-60 for "<" and 14-43 for "+".
    run.SaveScreen("error-box-" + std::to_string(handle.size()) + "-" +
                   std::to_string(static_cast<unsigned char>(handle[0])));
    return run.Display().Geometry(box);
}

TEST(ErrorBox, ShowsMarkupAsPlainText) {
    // The same text but for "+" and "=" in place of the markup's "<" and ">",
    // as wide as those in the usual fonts: as plain text the two take the same
    // room, while markup would break the line and drop the tags.
    const auto markup = BoxFor("<b>12</b><br>x");
    const auto plain = BoxFor("+b=12+/b=+br=x");
    // BoxFor gives nothing when no box came up, so the test has to stop here before the sizes are
    // read.
    ASSERT_TRUE(markup && plain);
    EXPECT_EQ(markup->height, plain->height);
    EXPECT_NEAR(markup->width, plain->width, 2) << *markup << " against " << *plain;
}

struct NoDisplayCase {
    const char* name;
    std::optional<std::string> display; // nothing: DISPLAY unset
};
void PrintTo(const NoDisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, SaysSoInOneLineAndEndsInEveryModeWritingNothing) {
    // The last, empty list starts the program without arguments; args[0] must not be read for it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/s"}, {"/c"}, {"/p", "12345"}, {}}) {
        const std::string mode = args.empty() ? "(none)" : args[0];
        ProgramRun run(320, 240);
        run.Start(args, {{"DISPLAY", GetParam().display}});
        EXPECT_EQ(run.Exit(5s), e2e::ExitStatus::ExitCode(0)) << mode;
        const std::string err = run.Program().ReadStderr();
        EXPECT_EQ(run.Program().StderrLines().size(), 1u) << mode << ":\n" << err;
        EXPECT_TRUE(!err.empty() && err.back() == '\n') << mode << ":\n" << err;
        // No settings were written before the start, so a file found here would be the program's
        // own.
        EXPECT_FALSE(run.SettingsExist()) << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay,
                         testing::Values(NoDisplayCase{"Unset", std::nullopt},
                                         NoDisplayCase{"NoServerThere", ":9173"}),
                         [](const auto& info) { return std::string(info.param.name); });

class DisplayGoesAway : public testing::TestWithParam<const char*> {};

TEST_P(DisplayGoesAway, EndsAtOnceWithExitCodeZero) {
    ProgramRun run(640, 480);
    run.Start({GetParam()});
    ASSERT_NE(run.Window(), 0u);
    run.EndServer();
    // The short limit is what tests "at once".
    EXPECT_EQ(run.Exit(2s), e2e::ExitStatus::ExitCode(0)) << run.Program().ReadStderr();
}

// The + 1 skips the slash, which a test name may not contain: "/s" becomes "s".
INSTANTIATE_TEST_SUITE_P(Modes, DisplayGoesAway, testing::Values("/s", "/c", "/p"),
                         [](const auto& info) { return std::string(info.param + 1); });

class TerminationSignal : public testing::TestWithParam<int> {};

TEST_P(TerminationSignal, EndsEveryModeWithExitCodeZero) {
    for (const char* mode : {"/s", "/c", "/p"}) {
        ProgramRun run(640, 480);
        run.Start({mode});
        // A missing window ends the whole test, while a wrong exit code below lets the remaining
        // modes run.
        ASSERT_NE(run.Window(), 0u) << mode;
        run.Program().Signal(GetParam());
        EXPECT_EQ(run.Exit(), e2e::ExitStatus::ExitCode(0)) << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             // Another signal needs a branch of its own: it would otherwise be
                             // named SIGHUP too, and names must be unique.
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

} // namespace
