// e2e::Process and e2e::waitFor, with ordinary programs.
#include "support.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace selftest {
namespace {

using e2e::ExitStatus;
using e2e::Process;

TEST(Process, ReportsTheExitCode) {
    Process p("/bin/sh", {"-c", "exit 3"});
    EXPECT_EQ(p.waitExit(10s), ExitStatus::exitCode(3));
    EXPECT_FALSE(p.running());
    Process ok("/bin/sh", {"-c", "exit 0"});
    EXPECT_EQ(ok.waitExit(10s), ExitStatus::exitCode(0));
}

TEST(Process, ReportsTheSignalThatEndedIt) {
    Process p("sleep", {"30"});
    EXPECT_TRUE(p.running());
    // Still running: the wait ends at its deadline without a status.
    EXPECT_EQ(p.waitExit(50ms), std::nullopt);
    ASSERT_TRUE(p.signal(SIGTERM));
    const auto status = p.waitExit(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->signalled());
    EXPECT_FALSE(status->exited());
    EXPECT_EQ(*status, ExitStatus::killedBy(SIGTERM));
    EXPECT_NE(*status, ExitStatus::exitCode(SIGTERM));
    EXPECT_NE(status->describe().find("signal 15"), std::string::npos) << status->describe();
    EXPECT_FALSE(p.running());
    EXPECT_FALSE(p.signal(SIGTERM)); // already reaped
}

TEST(Process, ExitCodeAboveOneTwentySevenIsNotASignal) {
    Process p("/bin/sh", {"-c", "exit 143"});
    EXPECT_EQ(p.waitExit(10s), ExitStatus::exitCode(143));
}

TEST(Process, TerminateFallsBackToSigkill) {
    Process p("/bin/sh", {"-c", "trap '' TERM; echo ready; while :; do sleep 1; done"});
    ASSERT_TRUE(p.waitForLine("ready", 10s));
    EXPECT_EQ(p.terminate(200ms), ExitStatus::killedBy(SIGKILL));
}

TEST(Process, KeepsStdoutAndStderrApart) {
    Process p("/bin/sh", {"-c", "echo out; echo err >&2; printf partial"});
    ASSERT_EQ(p.waitExit(10s), ExitStatus::exitCode(0));
    EXPECT_EQ(p.readStdout(), "out\npartial");
    EXPECT_EQ(p.readStderr(), "err\n");
    EXPECT_EQ(p.stdoutLines(), std::vector<std::string>{"out"}); // complete lines only
}

TEST(Process, SetsAndRemovesEnvironmentVariables) {
    setenv("E2E_SELFTEST_REMOVED", "still here", 1);
    Process p("/bin/sh", {"-c", "echo \"$E2E_SELFTEST_SET|${E2E_SELFTEST_REMOVED-unset}\""},
              {{"E2E_SELFTEST_SET", "a b"}, {"E2E_SELFTEST_REMOVED", std::nullopt}});
    ASSERT_EQ(p.waitExit(10s), ExitStatus::exitCode(0));
    EXPECT_EQ(p.readStdout(), "a b|unset\n");
    unsetenv("E2E_SELFTEST_REMOVED");
}

TEST(Process, PassesArgumentsUnchanged) {
    Process p("/bin/sh", {"-c", "printf '[%s]' \"$@\"", "sh", "two words", "", "*"});
    ASSERT_EQ(p.waitExit(10s), ExitStatus::exitCode(0));
    EXPECT_EQ(p.readStdout(), "[two words][][*]");
}

TEST(Process, FeedsStdinAndClosesIt) {
    Process p("/bin/cat", {});
    EXPECT_TRUE(p.writeStdin("hello\n"));
    ASSERT_TRUE(p.waitForLine("hello", 10s));
    EXPECT_TRUE(p.running());
    p.closeStdin(); // cat ends at end of input
    EXPECT_EQ(p.waitExit(10s), ExitStatus::exitCode(0));
    EXPECT_FALSE(p.writeStdin("more\n"));
}

TEST(Process, WritingToAChildThatIsGoneFailsWithoutKillingTheTest) {
    Process p("/bin/sh", {"-c", "exec 0<&-; exit 0"});
    ASSERT_EQ(p.waitExit(10s), ExitStatus::exitCode(0));
    // The reading end is gone: no SIGPIPE, just false (maybe after one buffered write).
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i)
        failed = !p.writeStdin(std::string(4096, 'x'));
    EXPECT_TRUE(failed);
}

TEST(Process, WaitForLineMatchesWholeLinesOrPrefixes) {
    Process p("/bin/sh", {"-c", "echo 'child 42'; echo done"});
    EXPECT_EQ(p.waitForLine("child", 10s, true), "child 42");
    EXPECT_EQ(p.waitForLine("done", 10s), "done");
    ASSERT_EQ(p.waitExit(10s), ExitStatus::exitCode(0));
    EXPECT_EQ(p.waitForLine("child", 50ms), std::nullopt); // not a whole line
}

TEST(Process, ThrowsWhenTheProgramCannotRun) {
    EXPECT_THROW(Process("/nonexistent/program", {}), std::runtime_error);
    EXPECT_THROW(Process("e2e-no-such-program-anywhere", {}), std::runtime_error);
}

TEST(Process, DestructorKillsAndReapsARunningChild) {
    pid_t pid = -1;
    {
        Process p("sleep", {"30"});
        pid = p.pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, 0), 0);
    }
    // Reaped, not a zombie: the pid no longer names any process of ours.
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(Process, ChildDoesNotInheritOtherDescriptors) {
    const int stray = open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    ASSERT_GE(stray, 3);
    Process p("/bin/ls", {"/proc/self/fd"});
    close(stray);
    ASSERT_EQ(p.waitExit(10s), ExitStatus::exitCode(0));
    // 0, 1, 2 and the descriptor ls opens for the listing; nothing of the test's.
    EXPECT_EQ(p.stdoutLines(), (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST(WaitFor, ReturnsAsSoonAsTheConditionHoldsAndFalseAtTheDeadline) {
    int calls = 0;
    EXPECT_TRUE(e2e::waitFor([&] { return ++calls == 3; }, 10s, 1ms));
    EXPECT_EQ(calls, 3);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(e2e::waitFor([] { return false; }, 30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(TempDir, IsRemovedWithItsContents) {
    std::filesystem::path path;
    {
        e2e::TempDir dir("e2e-selftest");
        path = dir.path();
        ASSERT_TRUE(std::filesystem::is_directory(path));
        std::ofstream(dir / "file") << "x";
        ASSERT_TRUE(std::filesystem::exists(dir / "file"));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace selftest
