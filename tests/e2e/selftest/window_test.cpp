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

// The tests here share one server. Windows made through a RawClient go away when its connection
// closes at the end of the test, so they do not reach the next one.
class Windows : public XTestBase {};

TEST_F(Windows, HostWinAppearsWhereAndHowBigItWasAsked) {
    HostWin host = StartHostWin(Server(), 200, 150, 30, 40);
    ASSERT_NE(host.window, 0u);
    const auto found = Connection().WaitForWindowOf(host.process->Pid(), 10s);
    ASSERT_TRUE(found);
    // The id comes by two routes, printed by the program and found through its pid, and both must
    // name the same window.
    EXPECT_EQ(*found, host.window);
    EXPECT_EQ(Connection().Geometry(host.window), (Rect{30, 40, 200, 150}));
    EXPECT_TRUE(Connection().Viewable(host.window));
    EXPECT_TRUE(Connection().Exists(host.window));
    EXPECT_EQ(Connection().Parent(host.window), Connection().Root());
    EXPECT_FALSE(Connection().IsOverrideRedirect(host.window));
    EXPECT_EQ(Connection().WindowName(host.window), "bm-hostwin");
    EXPECT_EQ(Connection().WindowPid(host.window), host.process->Pid());
    EXPECT_EQ(Connection().TopLevelWindowsOf(host.process->Pid()),
              std::vector<e2e::WindowId>{host.window});
    const auto stacking = Connection().Children(Connection().Root());
    EXPECT_NE(std::find(stacking.begin(), stacking.end(), host.window), stacking.end());
}

TEST_F(Windows, HostWinIsMidGreyOnScreen) {
    HostWin host = StartHostWin(Server(), 120, 80, 300, 200);
    ASSERT_TRUE(Connection().WaitForWindowOf(host.process->Pid(), 10s));
    const auto pixels = Connection().Grab(300, 200, 120, 80);
    ASSERT_EQ(pixels.size(), 120u * 80u);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](auto p) { return p == 0x808080; }));
    EXPECT_EQ(Connection().Pixel(300, 200), 0x808080u);
    // The last pixel inside: 300 + 120 - 1 = 419 and 200 + 80 - 1 = 279. So x = 420 and y = 280
    // below are the first positions outside.
    EXPECT_EQ(Connection().Pixel(419, 279), 0x808080u);
    // Just outside it is the root window, which is not grey.
    EXPECT_NE(Connection().Pixel(299, 200), 0x808080u);
    EXPECT_NE(Connection().Pixel(420, 279), 0x808080u);
    EXPECT_NE(Connection().Pixel(300, 280), 0x808080u);
}

TEST_F(Windows, GrabRejectsRectanglesOffTheScreen) {
    // 600 + 41 = 641, one pixel past the 640 of the screen. An empty rectangle is refused too,
    // while the full screen further down is the largest one allowed.
    EXPECT_THROW(Connection().Grab(600, 0, 41, 1), std::out_of_range);
    EXPECT_THROW(Connection().Grab(-1, 0, 1, 1), std::out_of_range);
    EXPECT_THROW(Connection().Grab(0, 0, 0, 1), std::out_of_range);
    EXPECT_EQ(Connection().Grab(0, 0, kWidth, kHeight).size(),
              static_cast<std::size_t>(kWidth * kHeight));
}

TEST_F(Windows, DestroyCommandTakesTheWindowAwayAndHostWinKeepsRunning) {
    HostWin host = StartHostWin(Server(), 100, 100, 10, 10);
    ASSERT_TRUE(Connection().WaitForWindowOf(host.process->Pid(), 10s));
    ASSERT_TRUE(host.process->WriteStdin("destroy\n"));
    // WriteStdin only hands the command over. Waiting for the answer puts the checks below after
    // the destruction; without it they could still see the window.
    ASSERT_TRUE(host.process->WaitForLine("destroyed", 10s));
    EXPECT_FALSE(Connection().Exists(host.window));
    EXPECT_FALSE(Connection().Viewable(host.window));
    EXPECT_EQ(Connection().Geometry(host.window), std::nullopt);
    EXPECT_EQ(Connection().Parent(host.window), std::nullopt);
    EXPECT_TRUE(Connection().Children(host.window).empty());
    EXPECT_EQ(Connection().WindowName(host.window), "");
    EXPECT_TRUE(Connection().NetWmState(host.window).empty());
    // The queries above answer for a missing window with false, nullopt or something empty, but
    // these two calls must throw.
    EXPECT_THROW(Connection().IsOverrideRedirect(host.window), std::runtime_error);
    EXPECT_THROW(Connection().DestroyWindow(host.window), std::runtime_error);
    EXPECT_TRUE(Connection().TopLevelWindowsOf(host.process->Pid()).empty());
    // The window covered 10 to 109 both ways, so this point was grey while it existed.
    EXPECT_NE(Connection().Pixel(50, 50), 0x808080u);
    EXPECT_TRUE(host.process->Running());
    ASSERT_TRUE(host.process->WriteStdin("quit\n"));
    EXPECT_EQ(host.process->WaitExit(10s), ExitStatus::ExitCode(0));
}

TEST_F(Windows, HostWinExitsCleanlyAtEndOfInputAndOnSigterm) {
    HostWin a = StartHostWin(Server(), 50, 50, 0, 0);
    ASSERT_NE(a.window, 0u);
    a.process->CloseStdin();
    EXPECT_EQ(a.process->WaitExit(10s), ExitStatus::ExitCode(0));
    // The server drops a client's windows when it notices the closed connection, which can be
    // after the process has been waited for. Hence the polling instead of a single check.
    EXPECT_TRUE(Connection().WaitFor([&] { return !Connection().Exists(a.window); }, 10s));

    HostWin b = StartHostWin(Server(), 50, 50, 0, 0);
    ASSERT_NE(b.window, 0u);
    ASSERT_TRUE(b.process->Signal(SIGTERM));
    // Exit code 0 means the program handled the signal; the default action of SIGTERM would have
    // ended it by the signal, with no exit code.
    EXPECT_EQ(b.process->WaitExit(10s), ExitStatus::ExitCode(0));
}

TEST_F(Windows, HarnessCanDestroyAnotherClientsWindow) {
    HostWin host = StartHostWin(Server(), 100, 100, 10, 10);
    ASSERT_NE(host.window, 0u);
    Connection().DestroyWindow(host.window);
    // There is no wait here: the window has to be gone by the time DestroyWindow returns.
    EXPECT_FALSE(Connection().Exists(host.window));
    // bm-hostwin sees it go.
    EXPECT_TRUE(host.process->WaitForLine("destroyed", 10s));
    EXPECT_TRUE(host.process->Running());
}

TEST_F(Windows, DeleteWindowMessageArrivesAsAWindowManagerSendsIt) {
    HostWin host = StartHostWin(Server(), 100, 100, 10, 10);
    ASSERT_NE(host.window, 0u);
    Connection().SendDeleteWindow(host.window);
    EXPECT_TRUE(host.process->WaitForLine("delete-request", 10s));
    EXPECT_TRUE(Connection().Exists(host.window)); // bm-hostwin only reports it
}

TEST_F(Windows, ChildrenCreatedOrReparentedIntoHostWinAreReported) {
    HostWin host = StartHostWin(Server(), 300, 200, 100, 50);
    ASSERT_NE(host.window, 0u);
    RawClient client(Server().Name());

    // Create does not map the window, so it is reported as a child at once but stays unviewable
    // until XMapWindow below.
    const ::Window inside = client.Create(host.window, 10, 20, 50, 40);
    EXPECT_TRUE(host.process->WaitForLine("child " + std::to_string(inside), 10s));
    EXPECT_EQ(Connection().Parent(inside), host.window);
    EXPECT_EQ(Connection().Children(host.window), std::vector<e2e::WindowId>{inside});
    // The host is at 100,50 and the child at 10,20 inside it, which gives 110,70.
    EXPECT_EQ(Connection().Geometry(inside), (Rect{110, 70, 50, 40})); // root coordinates
    EXPECT_FALSE(Connection().Viewable(inside));
    XMapWindow(client.Get(), inside);
    client.Sync();
    EXPECT_TRUE(host.process->WaitForLine("child-mapped " + std::to_string(inside), 10s));
    EXPECT_TRUE(Connection().Viewable(inside));
    EXPECT_EQ(Connection().Pixel(110, 70), RawClient::kBackground);
    // The opposite corner: 110 + 50 - 1 = 159 and 70 + 40 - 1 = 109. Comparing with kBackground
    // also shows that red and blue are not swapped.
    EXPECT_EQ(Connection().Pixel(159, 109), RawClient::kBackground);

    const ::Window adopted = client.Create(client.Root(), 0, 0, 30, 30);
    // This window starts under the root, so the host gets it by reparenting and not by creation,
    // yet must report it with the same "child" line. Its place becomes 100 + 200 = 300 and 50 +
    // 100 = 150.
    XReparentWindow(client.Get(), adopted, host.window, 200, 100);
    client.Sync();
    EXPECT_TRUE(host.process->WaitForLine("child " + std::to_string(adopted), 10s));
    EXPECT_EQ(Connection().Parent(adopted), host.window);
    EXPECT_EQ(Connection().Geometry(adopted), (Rect{300, 150, 30, 30}));

    XDestroyWindow(client.Get(), inside);
    client.Sync();
    EXPECT_TRUE(host.process->WaitForLine("child-destroyed " + std::to_string(inside), 10s));
    EXPECT_EQ(Connection().Children(host.window), std::vector<e2e::WindowId>{adopted});
}

TEST_F(Windows, WindowsOfFindsOnlyThatProcesssWindows) {
    HostWin a = StartHostWin(Server(), 60, 60, 0, 0);
    HostWin b = StartHostWin(Server(), 60, 60, 100, 0);
    ASSERT_NE(a.window, 0u);
    ASSERT_NE(b.window, 0u);
    // Comparing whole lists also proves that the other process's window is left out.
    EXPECT_EQ(Connection().WindowsOf(a.process->Pid()), std::vector<e2e::WindowId>{a.window});
    EXPECT_EQ(Connection().WindowsOf(b.process->Pid()), std::vector<e2e::WindowId>{b.window});
    EXPECT_TRUE(Connection().WindowsOf(999999).empty());
    // No window claims this pid, so the whole timeout is spent; it is kept short for that reason.
    EXPECT_EQ(Connection().WaitForWindowOf(999999, 50ms), std::nullopt);
}

TEST_F(Windows, WindowsOfLooksInsideOtherWindowsButTopLevelDoesNot) {
    HostWin host = StartHostWin(Server(), 200, 200, 0, 0);
    ASSERT_NE(host.window, 0u);
    RawClient client(Server().Name());
    const ::Window inner = client.Create(host.window, 5, 5, 20, 20);
    // Xlib reads format 32 data as an array of long, even where long has 64 bits. With a 32-bit
    // variable here it would read past the end.
    const long fakePid = 424242;
    XChangeProperty(client.Get(), inner, client.AtomNamed("_NET_WM_PID"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&fakePid), 1);
    XMapWindow(client.Get(), inner);
    client.Sync();
    // The window is found by the pid in its property, although the connection that made it belongs
    // to the test process.
    EXPECT_EQ(Connection().WindowsOf(424242), std::vector<e2e::WindowId>{inner});
    EXPECT_TRUE(Connection().TopLevelWindowsOf(424242).empty());
    // Being mapped is not enough: the window lies inside the host and not directly under the root,
    // so the wait ends with nothing.
    EXPECT_EQ(Connection().WaitForWindowOf(424242, 50ms), std::nullopt);
}

TEST_F(Windows, OverrideRedirectAndNetWmStateAreReadBack) {
    RawClient client(Server().Name());
    const ::Window plain = client.Create(client.Root(), 0, 0, 10, 10);
    const ::Window over = client.Create(client.Root(), 0, 0, 10, 10, true);
    // Atom is an unsigned long, so this array already has the layout that format 32 needs. The 2
    // passed below counts elements, not bytes.
    const Atom state[] = {client.AtomNamed("_NET_WM_STATE_ABOVE"),
                          client.AtomNamed("_NET_WM_STATE_FULLSCREEN")};
    XChangeProperty(client.Get(), over, client.AtomNamed("_NET_WM_STATE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
    client.Sync();
    EXPECT_FALSE(Connection().IsOverrideRedirect(plain));
    EXPECT_TRUE(Connection().IsOverrideRedirect(over));
    EXPECT_TRUE(Connection().NetWmState(plain).empty());
    // The names must come back in the order in which the property holds them.
    EXPECT_EQ(Connection().NetWmState(over),
              (std::vector<std::string>{"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN"}));
}

TEST_F(Windows, NamePrefersNetWmNameAndFallsBackToWmName) {
    RawClient client(Server().Name());
    const ::Window both = client.Create(client.Root(), 0, 0, 10, 10);
    const ::Window latin1 = client.Create(client.Root(), 0, 0, 10, 10);
    const ::Window none = client.Create(client.Root(), 0, 0, 10, 10);
    // Latin-1 has no em dash, so this title can only come back whole through the UTF-8 property.
    const std::string utf8 = "Brindlemoor \xe2\x80\x94 preview"; // an em dash
    XChangeProperty(client.Get(), both, client.AtomNamed("_NET_WM_NAME"),
                    client.AtomNamed("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
    // XStoreName sets WM_NAME. It runs after _NET_WM_NAME is set, so a reader that took the latest
    // name would fail here.
    XStoreName(client.Get(), both, "old name");
    XStoreName(client.Get(), latin1, "caf\xe9"); // Latin-1 e acute
    client.Sync();
    EXPECT_EQ(Connection().WindowName(both), utf8);
    // WM_NAME holds the single Latin-1 byte e9, which must come back as the two UTF-8 bytes c3 a9.
    EXPECT_EQ(Connection().WindowName(latin1), "caf\xc3\xa9");
    // With neither property set the name is empty, the same answer as for a destroyed window.
    EXPECT_EQ(Connection().WindowName(none), "");
}

} // namespace
} // namespace selftest
