// The command line as Windows hands it over, with quotes of its own: bm-launch.exe starts
// brindlemoor.scr with exactly the line a test gives (Wine would quote Linux arguments its
// own way).
#include "program/support.h"

namespace winprog {
namespace {

using e2e::ExitStatus;

struct LineCase {
    const char* name;
    const char* tail;   // the command line after the program's quoted path
    const char* window; // the title of the window it opens
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class QuotedCommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(QuotedCommandLine, ChoosesTheModeByTheFrameworksWordRules) {
    ScrRun run;
    run.WriteSettings(std::string(kDefaultSettings));
    e2e::Process& launch = run.StartHelper(BM_LAUNCH_EXE, {run.WindowsPath(), GetParam().tail});
    EXPECT_TRUE(run.WindowNamed(GetParam().window)) << launch.ReadStderr();
    // Ending the launcher ends the program with it.
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuotedCommandLine,
    testing::Values(LineCase{"QuotedSaver", "\"/S\"", kSaverTitle},
                    LineCase{"PairsBeforeTheSaver", "\"\"\"\"/s", kSaverTitle},
                    LineCase{"QuotedSettingsWithAHandle", "\"/c:123\"", kDialogTitle},
                    LineCase{"SaverInsideQuotesWithMore", "\"/s x\"", kDialogTitle}),
    [](const auto& info) { return info.param.name; });

// Blanks inside quotes belong to the word, and the handle still reads as a number.
TEST(QuotedHandle, BlanksInsideTheQuotesStillNameTheHostsWindow) {
    ScrRun run;
    e2e::Process& host = run.StartHelper(BM_HOSTWIN_EXE, {"160", "120"});
    const std::string hostWindow = WaitForHandle(host);
    ASSERT_FALSE(hostWindow.empty());
    e2e::Process& launch =
        run.StartHelper(BM_LAUNCH_EXE, {run.WindowsPath(), "/p \"  " + hostWindow + "\""});
    EXPECT_TRUE(host.WaitForLine("child-created ", kStart, true)) << launch.ReadStderr();
    ASSERT_TRUE(host.WriteStdin("close\n"));
    EXPECT_EQ(launch.WaitExit(kReply), ExitStatus::ExitCode(0));
}

} // namespace
} // namespace winprog
