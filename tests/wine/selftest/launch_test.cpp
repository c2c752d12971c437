// Tests of bm-launch.exe under Wine: the command line its program gets, its exit code, and
// that killing it ends the program too. Wine's cmd.exe is the program where a plain one will
// do: `cmd /c echo ...` prints the rest of its command line as it is.
#include "support.h"

#include <signal.h>

namespace winetest {
namespace {

using e2e::ExitStatus;

constexpr const char* kCmd = "C:\\windows\\system32\\cmd.exe";

std::string WithoutCarriageReturn(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

struct Tail {
    const char* name;
    const char* tail;
};
void PrintTo(const Tail& t, std::ostream* os) {
    *os << t.name;
}

class LaunchedCommandLine : public testing::TestWithParam<Tail> {};

TEST_P(LaunchedCommandLine, EndsWithTheTailAsGiven) {
    WinePrograms wine;
    e2e::Process& launch =
        wine.Start(BM_LAUNCH_EXE, {kCmd, std::string("/c echo ") + GetParam().tail});
    ASSERT_EQ(launch.WaitExit(kStart), ExitStatus::ExitCode(0)) << launch.ReadStderr();
    const auto lines = launch.StdoutLines();
    ASSERT_EQ(lines.size(), 1u) << launch.ReadStdout();
    EXPECT_EQ(WithoutCarriageReturn(lines[0]), GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(Table, LaunchedCommandLine,
                         testing::Values(Tail{"Plain", "/s"}, Tail{"Quoted", "\"/s\""},
                                         Tail{"QuotedWithNumber", "\"/p\" 123"},
                                         Tail{"TwoBlanks", "/c  5"}, Tail{"EmptyQuotes", "\"\" /s"},
                                         Tail{"QuotedBlank", "\"a b\" c"},
                                         Tail{"BackslashBeforeQuote", "\"C:\\dir\\\" x"},
                                         Tail{"UnclosedQuote", "\"/s"}),
                         [](const auto& info) { return info.param.name; });

TEST(Launch, ExitsWithTheProgramsExitCode) {
    WinePrograms wine;
    e2e::Process& seven = wine.Start(BM_LAUNCH_EXE, {kCmd, "/c exit 7"});
    EXPECT_EQ(seven.WaitExit(kStart), ExitStatus::ExitCode(7)) << seven.ReadStderr();
    e2e::Process& none = wine.Start(BM_LAUNCH_EXE, {"C:\\no\\such.exe"});
    EXPECT_EQ(none.WaitExit(kStart), ExitStatus::ExitCode(255));
    EXPECT_NE(none.ReadStderr().find("cannot start C:\\no\\such.exe"), std::string::npos)
        << none.ReadStderr();
}

TEST(Launch, TakesItsProgramAlongWhenKilled) {
    e2e::Xvfb xvfb(kScreenWidth, kScreenHeight);
    e2e::Display display(xvfb.Name());
    WinePrograms wine(xvfb.ClientEnvironment());
    e2e::Process& launch = wine.Start(BM_LAUNCH_EXE, {BM_HOSTWIN_EXE, "100 50"});
    ASSERT_TRUE(launch.WaitForLine(IsNumber, kStart)) << launch.ReadStderr();
    // The program is a process of its own, not a child of the launcher on the Linux side.
    const auto hostWindows = [&] {
        std::vector<e2e::WindowId> found;
        for (const auto w : display.Children(display.Root()))
            if (display.WindowName(w) == "bm-hostwin") found.push_back(w);
        return found;
    };
    ASSERT_TRUE(display.WaitFor([&] { return hostWindows().size() == 1; }, kReply));
    EXPECT_TRUE(launch.Signal(SIGKILL));
    EXPECT_TRUE(display.WaitFor([&] { return hostWindows().empty(); }, kReply));
}

} // namespace
} // namespace winetest
