#include "support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

using namespace bm_e2e;

// A pipe where the settings file should be: opening it to read would wait for a
// writer that never comes, and a termination request would find the program
// stuck there.
class PipeForSettings : public testing::TestWithParam<const char*> {};

TEST_P(PipeForSettings, TheProgramRunsOnTheDefaultsAndSigtermEndsIt) {
    ProgramRun run(640, 480);
    ASSERT_EQ(mkfifo(run.SettingsPath().c_str(), 0666), 0);
    run.Start({GetParam()});
    EXPECT_NE(run.Window(), 0u);
    run.Program().Signal(SIGTERM);
    EXPECT_EQ(run.Exit(), e2e::ExitStatus::ExitCode(0));
    struct stat st {};
    ASSERT_EQ(lstat(run.SettingsPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Modes, PipeForSettings, testing::Values("/s", "/c"), [](const auto& info) {
    return std::string(info.param[1] == 's' ? "Saver" : "Dialog");
});

} // namespace
