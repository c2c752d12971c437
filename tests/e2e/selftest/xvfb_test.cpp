// e2e::Xvfb: starting, picking a display, and ending.
#include "support.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>

namespace selftest {
namespace {

TEST(Xvfb, StartsOnAFreeDisplayWithTheRequestedScreen) {
    e2e::Xvfb xvfb(320, 200);
    EXPECT_TRUE(std::regex_match(xvfb.display(), std::regex(":[0-9]+"))) << xvfb.display();
    e2e::Display display(xvfb.display());
    EXPECT_EQ(display.screenSize(), (e2e::Size{320, 200}));
    EXPECT_NE(display.root(), 0u);
    EXPECT_EQ(display.parent(display.root()), 0u); // the root has no parent
}

TEST(Xvfb, TwoServersGetTwoDisplays) {
    e2e::Xvfb a(160, 120);
    e2e::Xvfb b(200, 100);
    EXPECT_NE(a.display(), b.display());
    EXPECT_EQ(e2e::Display(a.display()).screenSize(), (e2e::Size{160, 120}));
    EXPECT_EQ(e2e::Display(b.display()).screenSize(), (e2e::Size{200, 100}));
}

TEST(Xvfb, DestructorEndsTheServer) {
    pid_t pid = -1;
    std::string name;
    {
        e2e::Xvfb xvfb(160, 120);
        pid = xvfb.pid();
        name = xvfb.display();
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
                   xvfb.environment());
    unsetenv("QT_QPA_PLATFORM");
    ASSERT_EQ(p.waitExit(10s), e2e::ExitStatus::exitCode(0));
    EXPECT_EQ(p.readStdout(), xvfb.display() + "|unset\n");
}

TEST(Display, ThrowsForADisplayThatDoesNotExist) {
    EXPECT_THROW(e2e::Display{"/nonexistent/e2e-socket:0"}, std::runtime_error);
}

} // namespace
} // namespace selftest
