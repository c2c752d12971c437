// The harness against a real Qt window: what the screen saver's own tests will rely on.
#include "support.h"

#include <X11/keysym.h>

#include <algorithm>

namespace selftest {
namespace {

using e2e::ExitStatus;
using e2e::Process;

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class QtWindows : public XTestBase {
protected:
    // The child runs with the client environment of the fixture's server, so its window appears
    // where Connection() looks for it.
    std::unique_ptr<Process> Start(const std::vector<std::string>& args) {
        return std::make_unique<Process>(E2E_QTWIN, args, Server().ClientEnvironment());
    }

    // Waits for the window and its first paint; fails the test if they do not come.
    e2e::WindowId WindowOf(const Process& p) {
        // The window can exist before it is exposed, so both are awaited. EXPECT does not stop the
        // calling test; 0 is returned when no window came, and callers have to check for it.
        const auto w = Connection().WaitForWindowOf(p.Pid(), 30s);
        EXPECT_TRUE(w) << "no window; stderr:\n" << p.ReadStderr();
        EXPECT_TRUE(p.WaitForLine("shown", 30s)) << p.ReadStderr();
        return w.value_or(0);
    }
};

TEST_F(QtWindows, IsFoundByPidWithItsNameGeometryAndColour) {
    auto p = Start({"--geometry", "200x100+50+60", "--colour", "13579b"});
    const e2e::WindowId w = WindowOf(*p);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(Connection().WindowName(w), "e2e-qtwin");
    EXPECT_EQ(Connection().WindowPid(w), p->Pid());
    EXPECT_EQ(Connection().TopLevelWindowsOf(p->Pid()), std::vector<e2e::WindowId>{w});
    EXPECT_EQ(Connection().Geometry(w), (e2e::Rect{50, 60, 200, 100}));
    EXPECT_FALSE(Connection().IsOverrideRedirect(w));
    // The program prints "shown" from its expose handler, and the paint may reach the server
    // later, so the colour is polled for.
    EXPECT_TRUE(Connection().WaitFor([&] { return Connection().Pixel(60, 70) == 0x13579b; }, 10s));
    // The last pixel inside the window: 50 + 200 - 1 and 60 + 100 - 1.
    EXPECT_EQ(Connection().Pixel(249, 159), 0x13579bu);
}

TEST_F(QtWindows, FullScreenAndStaysOnTopShowInNetWmState) {
    auto p = Start({"--fullscreen", "--above"});
    const e2e::WindowId w = WindowOf(*p);
    ASSERT_NE(w, 0u);
    const auto state = Connection().NetWmState(w);
    EXPECT_TRUE(Contains(state, "_NET_WM_STATE_FULLSCREEN"));
    EXPECT_TRUE(Contains(state, "_NET_WM_STATE_ABOVE"));

    // The counter-check: a window started without options must have neither state, so the two
    // found above come from the options.
    auto plain = Start({});
    const e2e::WindowId v = WindowOf(*plain);
    ASSERT_NE(v, 0u);
    EXPECT_FALSE(Contains(Connection().NetWmState(v), "_NET_WM_STATE_FULLSCREEN"));
    EXPECT_FALSE(Contains(Connection().NetWmState(v), "_NET_WM_STATE_ABOVE"));
}

TEST_F(QtWindows, BypassingTheWindowManagerIsOverrideRedirect) {
    auto p = Start({"--bypass-wm"});
    const e2e::WindowId w = WindowOf(*p);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(Connection().IsOverrideRedirect(w));
}

TEST_F(QtWindows, BlankCursorCountsAsHidden) {
    auto p = Start({"--blank-cursor", "--geometry", "200x100+50+60"});
    ASSERT_NE(WindowOf(*p), 0u);
    // The window covers x 50 to 249 and y 60 to 159. This point is outside it, where the cursor
    // must still show; (100, 100) is inside.
    Connection().MovePointer(400, 400);
    EXPECT_FALSE(Connection().CursorIsHidden());
    Connection().MovePointer(100, 100);
    EXPECT_TRUE(Connection().WaitFor([&] { return Connection().CursorIsHidden(); }, 10s));
}

TEST_F(QtWindows, KeysReachItOnceFocused) {
    auto p = Start({});
    const e2e::WindowId w = WindowOf(*p);
    ASSERT_NE(w, 0u);
    // Key events go to the window with the focus, so this has to come before the taps.
    Connection().SetInputFocus(w);
    Connection().KeyTap(XK_x);
    Connection().KeyTap(XK_Escape);
    // Qt reports the key itself and not the typed character, so a plain x gives 88, the code of
    // capital X.
    EXPECT_TRUE(p->WaitForLine("key 88", 10s)) << p->ReadStdout();       // Qt::Key_X
    EXPECT_TRUE(p->WaitForLine("key 16777216", 10s)) << p->ReadStdout(); // Qt::Key_Escape
}

TEST_F(QtWindows, DeleteWindowClosesIt) {
    auto p = Start({});
    const e2e::WindowId w = WindowOf(*p);
    ASSERT_NE(w, 0u);
    // Asks the program to close its own window, so it can print "closed" and exit with 0 as
    // opposed to being killed.
    Connection().SendDeleteWindow(w);
    EXPECT_TRUE(p->WaitForLine("closed", 10s));
    EXPECT_EQ(p->WaitExit(10s), ExitStatus::ExitCode(0)) << p->ReadStderr();
    // Checked after the exit has been seen, when the server should no longer hold anything of that
    // client.
    EXPECT_FALSE(Connection().Exists(w));
    EXPECT_TRUE(Connection().WindowsOf(p->Pid()).empty());
}

} // namespace
} // namespace selftest
