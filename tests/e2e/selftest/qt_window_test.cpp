// The harness against a real Qt window: what the screen saver's own tests will rely on.
#include "support.h"

#include <X11/keysym.h>

#include <algorithm>

namespace selftest {
namespace {

using e2e::ExitStatus;
using e2e::Process;

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class QtWindows : public XTestBase {
protected:
    std::unique_ptr<Process> start(const std::vector<std::string>& args) {
        return std::make_unique<Process>(E2E_QTWIN, args, xvfb().environment());
    }

    // Waits for the window and its first paint; fails the test if they do not come.
    e2e::WindowId windowOf(const Process& p) {
        const auto w = display().waitForWindowOf(p.pid(), 30s);
        EXPECT_TRUE(w) << "no window; stderr:\n" << p.readStderr();
        EXPECT_TRUE(p.waitForLine("shown", 30s)) << p.readStderr();
        return w.value_or(0);
    }
};

TEST_F(QtWindows, IsFoundByPidWithItsNameGeometryAndColour) {
    auto p = start({"--geometry", "200x100+50+60", "--colour", "13579b"});
    const e2e::WindowId w = windowOf(*p);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(display().windowName(w), "e2e-qtwin");
    EXPECT_EQ(display().windowPid(w), p->pid());
    EXPECT_EQ(display().topLevelWindowsOf(p->pid()), std::vector<e2e::WindowId>{w});
    EXPECT_EQ(display().geometry(w), (e2e::Rect{50, 60, 200, 100}));
    EXPECT_FALSE(display().isOverrideRedirect(w));
    EXPECT_TRUE(display().waitFor([&] { return display().pixel(60, 70) == 0x13579b; }, 10s));
    EXPECT_EQ(display().pixel(249, 159), 0x13579bu);
}

TEST_F(QtWindows, FullScreenAndStaysOnTopShowInNetWmState) {
    auto p = start({"--fullscreen", "--above"});
    const e2e::WindowId w = windowOf(*p);
    ASSERT_NE(w, 0u);
    const auto state = display().netWmState(w);
    EXPECT_TRUE(contains(state, "_NET_WM_STATE_FULLSCREEN"));
    EXPECT_TRUE(contains(state, "_NET_WM_STATE_ABOVE"));

    auto plain = start({});
    const e2e::WindowId v = windowOf(*plain);
    ASSERT_NE(v, 0u);
    EXPECT_FALSE(contains(display().netWmState(v), "_NET_WM_STATE_FULLSCREEN"));
    EXPECT_FALSE(contains(display().netWmState(v), "_NET_WM_STATE_ABOVE"));
}

TEST_F(QtWindows, BypassingTheWindowManagerIsOverrideRedirect) {
    auto p = start({"--bypass-wm"});
    const e2e::WindowId w = windowOf(*p);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(display().isOverrideRedirect(w));
}

TEST_F(QtWindows, BlankCursorCountsAsHidden) {
    auto p = start({"--blank-cursor", "--geometry", "200x100+50+60"});
    ASSERT_NE(windowOf(*p), 0u);
    display().movePointer(400, 400);
    EXPECT_FALSE(display().cursorIsHidden());
    display().movePointer(100, 100);
    EXPECT_TRUE(display().waitFor([&] { return display().cursorIsHidden(); }, 10s));
}

TEST_F(QtWindows, KeysReachItOnceFocused) {
    auto p = start({});
    const e2e::WindowId w = windowOf(*p);
    ASSERT_NE(w, 0u);
    display().setInputFocus(w);
    display().keyTap(XK_x);
    display().keyTap(XK_Escape);
    EXPECT_TRUE(p->waitForLine("key 88", 10s)) << p->readStdout();       // Qt::Key_X
    EXPECT_TRUE(p->waitForLine("key 16777216", 10s)) << p->readStdout(); // Qt::Key_Escape
}

TEST_F(QtWindows, DeleteWindowClosesIt) {
    auto p = start({});
    const e2e::WindowId w = windowOf(*p);
    ASSERT_NE(w, 0u);
    display().sendDeleteWindow(w);
    EXPECT_TRUE(p->waitForLine("closed", 10s));
    EXPECT_EQ(p->waitExit(10s), ExitStatus::exitCode(0)) << p->readStderr();
    EXPECT_FALSE(display().exists(w));
    EXPECT_TRUE(display().windowsOf(p->pid()).empty());
}

} // namespace
} // namespace selftest
