// Finding and inspecting windows, with bm-hostwin and windows made here with Xlib.
#include "support.h"

#include <signal.h>

#include <algorithm>

#include "raw_client.h"

#include <X11/Xatom.h>

namespace selftest {
namespace {

using e2e::ExitStatus;
using e2e::Rect;

class Windows : public XTestBase {};

TEST_F(Windows, HostWinAppearsWhereAndHowBigItWasAsked) {
    HostWin host = startHostWin(xvfb(), 200, 150, 30, 40);
    ASSERT_NE(host.window, 0u);
    const auto found = display().waitForWindowOf(host.process->pid(), 10s);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, host.window);
    EXPECT_EQ(display().geometry(host.window), (Rect{30, 40, 200, 150}));
    EXPECT_TRUE(display().isViewable(host.window));
    EXPECT_TRUE(display().exists(host.window));
    EXPECT_EQ(display().parent(host.window), display().root());
    EXPECT_FALSE(display().isOverrideRedirect(host.window));
    EXPECT_EQ(display().windowName(host.window), "bm-hostwin");
    EXPECT_EQ(display().windowPid(host.window), host.process->pid());
    EXPECT_EQ(display().topLevelWindowsOf(host.process->pid()),
              std::vector<e2e::WindowId>{host.window});
    const auto stacking = display().children(display().root());
    EXPECT_NE(std::find(stacking.begin(), stacking.end(), host.window), stacking.end());
}

TEST_F(Windows, HostWinIsMidGreyOnScreen) {
    HostWin host = startHostWin(xvfb(), 120, 80, 300, 200);
    ASSERT_TRUE(display().waitForWindowOf(host.process->pid(), 10s));
    const auto pixels = display().grab(300, 200, 120, 80);
    ASSERT_EQ(pixels.size(), 120u * 80u);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](auto p) { return p == 0x808080; }));
    EXPECT_EQ(display().pixel(300, 200), 0x808080u);
    EXPECT_EQ(display().pixel(419, 279), 0x808080u);
    // Just outside it is the root window, which is not grey.
    EXPECT_NE(display().pixel(299, 200), 0x808080u);
    EXPECT_NE(display().pixel(420, 279), 0x808080u);
    EXPECT_NE(display().pixel(300, 280), 0x808080u);
}

TEST_F(Windows, GrabRejectsRectanglesOffTheScreen) {
    EXPECT_THROW(display().grab(600, 0, 41, 1), std::out_of_range);
    EXPECT_THROW(display().grab(-1, 0, 1, 1), std::out_of_range);
    EXPECT_THROW(display().grab(0, 0, 0, 1), std::out_of_range);
    EXPECT_EQ(display().grab(0, 0, kWidth, kHeight).size(),
              static_cast<std::size_t>(kWidth * kHeight));
}

TEST_F(Windows, DestroyCommandTakesTheWindowAwayAndHostWinKeepsRunning) {
    HostWin host = startHostWin(xvfb(), 100, 100, 10, 10);
    ASSERT_TRUE(display().waitForWindowOf(host.process->pid(), 10s));
    ASSERT_TRUE(host.process->writeStdin("destroy\n"));
    ASSERT_TRUE(host.process->waitForLine("destroyed", 10s));
    EXPECT_FALSE(display().exists(host.window));
    EXPECT_FALSE(display().isViewable(host.window));
    EXPECT_EQ(display().geometry(host.window), std::nullopt);
    EXPECT_EQ(display().parent(host.window), std::nullopt);
    EXPECT_TRUE(display().children(host.window).empty());
    EXPECT_EQ(display().windowName(host.window), "");
    EXPECT_TRUE(display().netWmState(host.window).empty());
    EXPECT_THROW(display().isOverrideRedirect(host.window), std::runtime_error);
    EXPECT_THROW(display().destroyWindow(host.window), std::runtime_error);
    EXPECT_TRUE(display().topLevelWindowsOf(host.process->pid()).empty());
    EXPECT_NE(display().pixel(50, 50), 0x808080u);
    EXPECT_TRUE(host.process->running());
    ASSERT_TRUE(host.process->writeStdin("quit\n"));
    EXPECT_EQ(host.process->waitExit(10s), ExitStatus::exitCode(0));
}

TEST_F(Windows, HostWinExitsCleanlyAtEndOfInputAndOnSigterm) {
    HostWin a = startHostWin(xvfb(), 50, 50, 0, 0);
    ASSERT_NE(a.window, 0u);
    a.process->closeStdin();
    EXPECT_EQ(a.process->waitExit(10s), ExitStatus::exitCode(0));
    EXPECT_TRUE(display().waitFor([&] { return !display().exists(a.window); }, 10s));

    HostWin b = startHostWin(xvfb(), 50, 50, 0, 0);
    ASSERT_NE(b.window, 0u);
    ASSERT_TRUE(b.process->signal(SIGTERM));
    EXPECT_EQ(b.process->waitExit(10s), ExitStatus::exitCode(0));
}

TEST_F(Windows, HarnessCanDestroyAnotherClientsWindow) {
    HostWin host = startHostWin(xvfb(), 100, 100, 10, 10);
    ASSERT_NE(host.window, 0u);
    display().destroyWindow(host.window);
    EXPECT_FALSE(display().exists(host.window));
    // bm-hostwin sees it go.
    EXPECT_TRUE(host.process->waitForLine("destroyed", 10s));
    EXPECT_TRUE(host.process->running());
}

TEST_F(Windows, DeleteWindowMessageArrivesAsAWindowManagerSendsIt) {
    HostWin host = startHostWin(xvfb(), 100, 100, 10, 10);
    ASSERT_NE(host.window, 0u);
    display().sendDeleteWindow(host.window);
    EXPECT_TRUE(host.process->waitForLine("delete-request", 10s));
    EXPECT_TRUE(display().exists(host.window)); // bm-hostwin only reports it
}

TEST_F(Windows, ChildrenCreatedOrReparentedIntoHostWinAreReported) {
    HostWin host = startHostWin(xvfb(), 300, 200, 100, 50);
    ASSERT_NE(host.window, 0u);
    RawClient client(xvfb().display());

    const ::Window inside = client.create(host.window, 10, 20, 50, 40);
    EXPECT_TRUE(host.process->waitForLine("child " + std::to_string(inside), 10s));
    EXPECT_EQ(display().parent(inside), host.window);
    EXPECT_EQ(display().children(host.window), std::vector<e2e::WindowId>{inside});
    EXPECT_EQ(display().geometry(inside), (Rect{110, 70, 50, 40})); // root coordinates
    EXPECT_FALSE(display().isViewable(inside));
    XMapWindow(client.get(), inside);
    client.sync();
    EXPECT_TRUE(host.process->waitForLine("child-mapped " + std::to_string(inside), 10s));
    EXPECT_TRUE(display().isViewable(inside));
    EXPECT_EQ(display().pixel(110, 70), RawClient::kBackground);
    EXPECT_EQ(display().pixel(159, 109), RawClient::kBackground);

    const ::Window adopted = client.create(client.root(), 0, 0, 30, 30);
    XReparentWindow(client.get(), adopted, host.window, 200, 100);
    client.sync();
    EXPECT_TRUE(host.process->waitForLine("child " + std::to_string(adopted), 10s));
    EXPECT_EQ(display().parent(adopted), host.window);
    EXPECT_EQ(display().geometry(adopted), (Rect{300, 150, 30, 30}));

    XDestroyWindow(client.get(), inside);
    client.sync();
    EXPECT_TRUE(host.process->waitForLine("child-destroyed " + std::to_string(inside), 10s));
    EXPECT_EQ(display().children(host.window), std::vector<e2e::WindowId>{adopted});
}

TEST_F(Windows, WindowsOfFindsOnlyThatProcesssWindows) {
    HostWin a = startHostWin(xvfb(), 60, 60, 0, 0);
    HostWin b = startHostWin(xvfb(), 60, 60, 100, 0);
    ASSERT_NE(a.window, 0u);
    ASSERT_NE(b.window, 0u);
    EXPECT_EQ(display().windowsOf(a.process->pid()), std::vector<e2e::WindowId>{a.window});
    EXPECT_EQ(display().windowsOf(b.process->pid()), std::vector<e2e::WindowId>{b.window});
    EXPECT_TRUE(display().windowsOf(999999).empty());
    EXPECT_EQ(display().waitForWindowOf(999999, 50ms), std::nullopt);
}

TEST_F(Windows, WindowsOfLooksInsideOtherWindowsButTopLevelDoesNot) {
    HostWin host = startHostWin(xvfb(), 200, 200, 0, 0);
    ASSERT_NE(host.window, 0u);
    RawClient client(xvfb().display());
    const ::Window inner = client.create(host.window, 5, 5, 20, 20);
    const long fakePid = 424242;
    XChangeProperty(client.get(), inner, client.atom("_NET_WM_PID"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&fakePid), 1);
    XMapWindow(client.get(), inner);
    client.sync();
    EXPECT_EQ(display().windowsOf(424242), std::vector<e2e::WindowId>{inner});
    EXPECT_TRUE(display().topLevelWindowsOf(424242).empty());
    EXPECT_EQ(display().waitForWindowOf(424242, 50ms), std::nullopt);
}

TEST_F(Windows, OverrideRedirectAndNetWmStateAreReadBack) {
    RawClient client(xvfb().display());
    const ::Window plain = client.create(client.root(), 0, 0, 10, 10);
    const ::Window over = client.create(client.root(), 0, 0, 10, 10, true);
    const Atom state[] = {client.atom("_NET_WM_STATE_ABOVE"),
                          client.atom("_NET_WM_STATE_FULLSCREEN")};
    XChangeProperty(client.get(), over, client.atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    client.sync();
    EXPECT_FALSE(display().isOverrideRedirect(plain));
    EXPECT_TRUE(display().isOverrideRedirect(over));
    EXPECT_TRUE(display().netWmState(plain).empty());
    EXPECT_EQ(display().netWmState(over),
              (std::vector<std::string>{"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN"}));
}

TEST_F(Windows, NamePrefersNetWmNameAndFallsBackToWmName) {
    RawClient client(xvfb().display());
    const ::Window both = client.create(client.root(), 0, 0, 10, 10);
    const ::Window latin1 = client.create(client.root(), 0, 0, 10, 10);
    const ::Window none = client.create(client.root(), 0, 0, 10, 10);
    const std::string utf8 = "Brindlemoor \xe2\x80\x94 preview"; // an em dash
    XChangeProperty(client.get(), both, client.atom("_NET_WM_NAME"), client.atom("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
    XStoreName(client.get(), both, "old name");
    XStoreName(client.get(), latin1, "caf\xe9"); // Latin-1 e acute
    client.sync();
    EXPECT_EQ(display().windowName(both), utf8);
    EXPECT_EQ(display().windowName(latin1), "caf\xc3\xa9");
    EXPECT_EQ(display().windowName(none), "");
}

} // namespace
} // namespace selftest
