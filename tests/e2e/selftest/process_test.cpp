// e2e::Process and e2e::WaitFor, with ordinary programs.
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
    EXPECT_EQ(p.WaitExit(10s), ExitStatus::ExitCode(3));
    EXPECT_FALSE(p.Running());
    Process ok("/bin/sh", {"-c", "exit 0"});
    EXPECT_EQ(ok.WaitExit(10s), ExitStatus::ExitCode(0));
}

TEST(Process, ReportsTheSignalThatEndedIt) {
    Process p("sleep", {"30"});
    EXPECT_TRUE(p.Running());
    // Still running: the wait ends at its deadline without a status.
    EXPECT_EQ(p.WaitExit(50ms), std::nullopt);
    ASSERT_TRUE(p.Signal(SIGTERM));
    const auto status = p.WaitExit(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->Signalled());
    EXPECT_FALSE(status->Exited());
    EXPECT_EQ(*status, ExitStatus::KilledBy(SIGTERM));
    // Signal 15 and exit code 15 share a number but must not compare equal.
    EXPECT_NE(*status, ExitStatus::ExitCode(SIGTERM));
    EXPECT_NE(status->Describe().find("signal 15"), std::string::npos) << status->Describe();
    EXPECT_FALSE(p.Running());
    EXPECT_FALSE(p.Signal(SIGTERM)); // already reaped
}

TEST(Process, ExitCodeAboveOneTwentySevenIsNotASignal) {
    // 143 is 128 + 15, which is how a shell reports a child ended by SIGTERM. Here the program
    // really exits with that code, so it has to stay an exit code.
    Process p("/bin/sh", {"-c", "exit 143"});
    EXPECT_EQ(p.WaitExit(10s), ExitStatus::ExitCode(143));
}

TEST(Process, TerminateFallsBackToSigkill) {
    Process p("/bin/sh", {"-c", "trap '' TERM; echo ready; while :; do sleep 1; done"});
    // The line is printed after the trap is set. Without this wait SIGTERM could arrive first and
    // end the shell, and the result would not be SIGKILL.
    ASSERT_TRUE(p.WaitForLine("ready", 10s));
    EXPECT_EQ(p.Terminate(200ms), ExitStatus::KilledBy(SIGKILL));
}

TEST(Process, KeepsStdoutAndStderrApart) {
    Process p("/bin/sh", {"-c", "echo out; echo err >&2; printf partial"});
    ASSERT_EQ(p.WaitExit(10s), ExitStatus::ExitCode(0));
    EXPECT_EQ(p.ReadStdout(), "out\npartial");
    EXPECT_EQ(p.ReadStderr(), "err\n");
    EXPECT_EQ(p.StdoutLines(), std::vector<std::string>{"out"}); // complete lines only
}

TEST(Process, SetsAndRemovesEnvironmentVariables) {
    // Set in the test's own environment, so the child would inherit it if nullopt did not remove
    // it. The ${...-unset} form prints "unset" for a variable that does not exist, but not for an
    // empty one.
    setenv("E2E_SELFTEST_REMOVED", "still here", 1);
    Process p("/bin/sh", {"-c", "echo \"$E2E_SELFTEST_SET|${E2E_SELFTEST_REMOVED-unset}\""},
              {{"E2E_SELFTEST_SET", "a b"}, {"E2E_SELFTEST_REMOVED", std::nullopt}});
    ASSERT_EQ(p.WaitExit(10s), ExitStatus::ExitCode(0));
    EXPECT_EQ(p.ReadStdout(), "a b|unset\n");
    unsetenv("E2E_SELFTEST_REMOVED");
}

TEST(Process, PassesArgumentsUnchanged) {
    // The "sh" after the script becomes $0, and the three arguments behind it form "$@". printf
    // repeats its format for each, so a lost empty argument, a split at the space or an expanded *
    // would show.
    Process p("/bin/sh", {"-c", "printf '[%s]' \"$@\"", "sh", "two words", "", "*"});
    ASSERT_EQ(p.WaitExit(10s), ExitStatus::ExitCode(0));
    EXPECT_EQ(p.ReadStdout(), "[two words][][*]");
}

TEST(Process, FeedsStdinAndClosesIt) {
    Process p("/bin/cat", {});
    EXPECT_TRUE(p.WriteStdin("hello\n"));
    // Getting the line back while stdin is still open shows that the text was delivered without
    // waiting for the close.
    ASSERT_TRUE(p.WaitForLine("hello", 10s));
    EXPECT_TRUE(p.Running());
    p.CloseStdin(); // cat ends at end of input
    EXPECT_EQ(p.WaitExit(10s), ExitStatus::ExitCode(0));
    EXPECT_FALSE(p.WriteStdin("more\n"));
}

TEST(Process, WritingToAChildThatIsGoneFailsWithoutKillingTheTest) {
    Process p("/bin/sh", {"-c", "exec 0<&-; exit 0"});
    ASSERT_EQ(p.WaitExit(10s), ExitStatus::ExitCode(0));
    // The reading end is gone: no SIGPIPE, just false (maybe after one buffered write).
    bool failed = false;
    // At most 400 KiB in all, more than the usual pipe buffer of 64 KiB on Linux. The bound also
    // ends the loop if no write ever fails.
    for (int i = 0; i < 100 && !failed; ++i)
        failed = !p.WriteStdin(std::string(4096, 'x'));
    EXPECT_TRUE(failed);
}

TEST(Process, WaitForLineMatchesWholeLinesOrPrefixes) {
    Process p("/bin/sh", {"-c", "echo 'child 42'; echo done"});
    // With true as the third argument the text need only start the line, and the full line is
    // returned.
    EXPECT_EQ(p.WaitForLine("child", 10s, true), "child 42");
    EXPECT_EQ(p.WaitForLine("done", 10s), "done");
    ASSERT_EQ(p.WaitExit(10s), ExitStatus::ExitCode(0));
    EXPECT_EQ(p.WaitForLine("child", 50ms), std::nullopt); // not a whole line
}

TEST(Process, ThrowsWhenTheProgramCannotRun) {
    // One name has a slash and is taken as a path, the other is looked up in PATH. Both must fail
    // in the constructor, not later as an exit status.
    EXPECT_THROW(Process("/nonexistent/program", {}), std::runtime_error);
    EXPECT_THROW(Process("e2e-no-such-program-anywhere", {}), std::runtime_error);
}

TEST(Process, DestructorKillsAndReapsARunningChild) {
    pid_t pid = -1;
    {
        Process p("sleep", {"30"});
        pid = p.Pid();
        ASSERT_GT(pid, 0);
        // Signal 0 delivers nothing and just tests whether the pid exists. A child killed but not
        // yet reaped would still pass, which gives the ESRCH check below its meaning.
        ASSERT_EQ(kill(pid, 0), 0);
    }
    // Reaped, not a zombie: the pid no longer names any process of ours.
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(Process, ChildDoesNotInheritOtherDescriptors) {
    const int stray = open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    // A descriptor above the standard three, so that a leak would add an entry to the listing.
    ASSERT_GE(stray, 3);
    Process p("/bin/ls", {"/proc/self/fd"});
    close(stray);
    ASSERT_EQ(p.WaitExit(10s), ExitStatus::ExitCode(0));
    // 0, 1, 2 and the descriptor ls opens for the listing; nothing of the test's.
    EXPECT_EQ(p.StdoutLines(), (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST(WaitFor, ReturnsAsSoonAsTheConditionHoldsAndFalseAtTheDeadline) {
    int calls = 0;
    // The arguments are the condition, the time limit and the pause between tries. The count of 3
    // shows that polling stops at the first success.
    EXPECT_TRUE(e2e::WaitFor([&] { return ++calls == 3; }, 10s, 1ms));
    EXPECT_EQ(calls, 3);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(e2e::WaitFor([] { return false; }, 30ms));
    // Checks a lower bound alone, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(TempDir, IsRemovedWithItsContents) {
    std::filesystem::path path;
    {
        // The inner scope ends the object's life before the final check. The file inside means
        // that removal has to be recursive.
        e2e::TempDir dir("e2e-selftest");
        path = dir.Path();
        ASSERT_TRUE(std::filesystem::is_directory(path));
        std::ofstream(dir / "file") << "x";
        ASSERT_TRUE(std::filesystem::exists(dir / "file"));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace selftest
