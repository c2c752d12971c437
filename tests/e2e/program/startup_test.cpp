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
    EXPECT_EQ(run.Display().parent(w), run.Display().root());
    run.Display().sendDeleteWindow(w);
    EXPECT_EQ(run.Exit(), e2e::ExitStatus::exitCode(0));
}

TEST(StartUp, SaverInCapitalsCoversTheScreen) {
    ProgramRun run(640, 480);
    run.Start({"/S"});
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(run.Display().waitFor(
        [&] {
            return run.Display().geometry(w) == e2e::Rect{0, 0, 640, 480};
        },
        10s))
        << *run.Display().geometry(w);
}

// The size of the error box the preview shows for a handle that is no number.
std::optional<e2e::Rect> BoxFor(const std::string& handle) {
    ProgramRun run(800, 600);
    run.Start({"/p", handle});
    const e2e::WindowId box = run.Window();
    if (!box) return std::nullopt;
    EXPECT_EQ(run.Display().windowName(box), "Brindlemoor");
    run.SaveScreen("error-box-" + std::to_string(handle.size()) + "-" +
                   std::to_string(static_cast<unsigned char>(handle[0])));
    return run.Display().geometry(box);
}

TEST(ErrorBox, ShowsMarkupAsPlainText) {
    // The same text but for "+" and "=" in place of the markup's "<" and ">",
    // as wide as those in the usual fonts: as plain text the two take the same
    // room, while markup would break the line and drop the tags.
    const auto markup = BoxFor("<b>12</b><br>x");
    const auto plain = BoxFor("+b=12+/b=+br=x");
    ASSERT_TRUE(markup && plain);
    EXPECT_EQ(markup->height, plain->height);
    EXPECT_NEAR(markup->width, plain->width, 2) << *markup << " against " << *plain;
}

class TerminationSignal : public testing::TestWithParam<int> {};

TEST_P(TerminationSignal, EndsEveryModeWithExitCodeZero) {
    for (const char* mode : {"/s", "/c", "/p"}) {
        ProgramRun run(640, 480);
        run.Start({mode});
        ASSERT_NE(run.Window(), 0u) << mode;
        run.Program().signal(GetParam());
        EXPECT_EQ(run.Exit(), e2e::ExitStatus::exitCode(0)) << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

} // namespace
