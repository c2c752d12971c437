// e2e::Xvfb: starting, picking a display, and ending.
#include "support.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace selftest {
namespace {

TEST(Xvfb, StartsOnAFreeDisplayWithTheRequestedScreen) {
    e2e::Xvfb xvfb(320, 200);
    EXPECT_TRUE(std::regex_match(xvfb.Name(), std::regex(":[0-9]+"))) << xvfb.Name();
    e2e::Display display(xvfb.Name());
    EXPECT_EQ(display.ScreenSize(), (e2e::Size{320, 200}));
    EXPECT_NE(display.Root(), 0u);
    EXPECT_EQ(display.Parent(display.Root()), 0u); // the root has no parent
}

TEST(Xvfb, TwoServersGetTwoDisplays) {
    e2e::Xvfb a(160, 120);
    e2e::Xvfb b(200, 100);
    EXPECT_NE(a.Name(), b.Name());
    EXPECT_EQ(e2e::Display(a.Name()).ScreenSize(), (e2e::Size{160, 120}));
    EXPECT_EQ(e2e::Display(b.Name()).ScreenSize(), (e2e::Size{200, 100}));
}

TEST(Xvfb, DestructorEndsTheServer) {
    pid_t pid = -1;
    std::string name;
    {
        e2e::Xvfb xvfb(160, 120);
        pid = xvfb.Pid();
        name = xvfb.Name();
        ASSERT_EQ(kill(pid, 0), 0);
    }
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1); // ended and reaped
    EXPECT_EQ(errno, ESRCH);
    // It was asked to stop, not killed: it removed its socket. (Another server may have
    // taken the display number since; then the socket is that server's and answers.)
    if (std::filesystem::exists("/tmp/.X11-unix/X" + name.substr(1))) {
        EXPECT_NO_THROW(e2e::Display{name}) << "a dead socket of " << name << " was left";
    }
}

TEST(Xvfb, EnvironmentPointsProgramsAtThisServerOnly) {
    e2e::Xvfb xvfb(160, 120);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    e2e::Process p("/bin/sh", {"-c", "echo \"$DISPLAY|${QT_QPA_PLATFORM-unset}\""},
                   xvfb.ClientEnvironment());
    unsetenv("QT_QPA_PLATFORM");
    ASSERT_EQ(p.WaitExit(10s), e2e::ExitStatus::ExitCode(0));
    EXPECT_EQ(p.ReadStdout(), xvfb.Name() + "|unset\n");
}

// Puts a stand-in "Xvfb" first in PATH for the life of this object.
class FakeXvfb {
public:
    explicit FakeXvfb(const std::string& script) {
        const auto path = dir_ / "Xvfb";
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        const char* old = std::getenv("PATH");
        oldPath_ = old ? old : "";
        setenv("PATH", (dir_.Path().string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeXvfb() { setenv("PATH", oldPath_.c_str(), 1); }

private:
    e2e::TempDir dir_{"e2e-fake-xvfb"};
    std::string oldPath_;
};

TEST(Xvfb, ReportsAServerThatFailsWithItsLog) {
    FakeXvfb fake("echo 'cannot establish any listening sockets' >&2; exit 1");
    try {
        e2e::Xvfb xvfb(160, 120);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("exit code 1"), std::string::npos) << what;
        EXPECT_NE(what.find("cannot establish any listening sockets"), std::string::npos) << what;
    }
}

TEST(Xvfb, GivesUpOnAServerThatNeverAnswersAtTheDeadline) {
    FakeXvfb fake("exec sleep 30");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(e2e::Xvfb(160, 120, 300ms), std::runtime_error);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 10s); // the sleeping stand-in was killed, not waited for
}

TEST(Xvfb, RejectsAnAnswerThatIsNotADisplayNumber) {
    FakeXvfb fake("echo 'x1' >&3; exec sleep 30");
    EXPECT_THROW(e2e::Xvfb(160, 120), std::runtime_error);
}

TEST(Display, ThrowsForADisplayThatDoesNotExist) {
    EXPECT_THROW(e2e::Display{"/nonexistent/e2e-socket:0"}, std::runtime_error);
}

} // namespace
} // namespace selftest
