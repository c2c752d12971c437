// Pointer, buttons, keys, focus and the cursor, seen by bm-hostwin.
#include "support.h"

#include <X11/keysym.h>

namespace selftest {
namespace {

class Input : public XTestBase {};

TEST_F(Input, PointerGoesWhereItIsMoved) {
    for (const e2e::Point p : {e2e::Point{123, 45}, {0, 0}, {kWidth - 1, kHeight - 1}, {320, 1}}) {
        display().movePointer(p.x, p.y);
        EXPECT_EQ(display().pointer(), p);
    }
}

TEST_F(Input, ClickReachesTheWindowUnderThePointer) {
    HostWin host = startHostWin(xvfb(), 200, 100, 100, 100);
    ASSERT_TRUE(display().waitForWindowOf(host.process->pid(), 10s));
    display().movePointer(150, 130);
    display().click(1);
    EXPECT_TRUE(host.process->waitForLine("button 1 50 30", 10s));
    display().movePointer(299, 199);
    display().click(3);
    EXPECT_TRUE(host.process->waitForLine("button 3 199 99", 10s));
    // Outside the window nothing reaches it.
    display().movePointer(10, 10);
    display().click(2);
    display().movePointer(101, 101);
    display().click(1);
    ASSERT_TRUE(host.process->waitForLine("button 1 1 1", 10s));
    for (const auto& line : host.process->stdoutLines())
        EXPECT_NE(line.rfind("button 2", 0), 0u) << line;
}

TEST_F(Input, KeysReachTheFocusedWindowWithShiftWhereNeeded) {
    HostWin host = startHostWin(xvfb(), 200, 100, 0, 0);
    ASSERT_TRUE(display().waitForWindowOf(host.process->pid(), 10s));
    display().setInputFocus(host.window);
    EXPECT_EQ(display().inputFocus(), host.window);
    display().keyTap(XK_a);
    display().keyTap(XK_A);
    display().keyTap(XK_Escape);
    display().keyTap(display().keysym("space"));
    display().keyTap(XK_a); // Shift was let go after 'A'
    ASSERT_TRUE(host.process->waitForLine("key space", 10s));
    ASSERT_TRUE(host.process->waitForLine(
        [n = 0](const std::string& line) mutable { return line.rfind("key ", 0) == 0 && ++n == 6; },
        10s));
    std::vector<std::string> keys;
    for (const auto& line : host.process->stdoutLines())
        if (line.rfind("key ", 0) == 0) keys.push_back(line);
    // bm-hostwin reports every key press, Shift included.
    EXPECT_EQ(keys, (std::vector<std::string>{"key a", "key Shift_L", "key A", "key Escape",
                                              "key space", "key a"}));
}

TEST_F(Input, KeyDownAndKeyUpPressAndReleaseSeparately) {
    HostWin host = startHostWin(xvfb(), 200, 100, 0, 0);
    ASSERT_TRUE(display().waitForWindowOf(host.process->pid(), 10s));
    ASSERT_TRUE(host.process->writeStdin("focus\n"));
    ASSERT_TRUE(host.process->waitForLine("focused", 10s));
    EXPECT_EQ(display().inputFocus(), host.window);
    display().keyDown(XK_B);
    ASSERT_TRUE(host.process->waitForLine("key B", 10s));
    display().keyUp(XK_B);
    display().keyTap(XK_c); // Shift is up again
    ASSERT_TRUE(host.process->waitForLine("key c", 10s));
    EXPECT_EQ(host.process->waitForLine("key C", 50ms), std::nullopt);
}

TEST_F(Input, KeysymsWithoutAKeyOrNameAreRefused) {
    EXPECT_EQ(e2e::Display::keysym("Escape"), static_cast<e2e::KeySymbol>(XK_Escape));
    EXPECT_THROW(e2e::Display::keysym("no-such-key-name"), std::invalid_argument);
    EXPECT_THROW(display().keyTap(0x100fffd), std::invalid_argument); // a private-use char
}

TEST_F(Input, FocusOnAWindowThatIsGoneIsAnError) {
    HostWin host = startHostWin(xvfb(), 50, 50, 0, 0);
    ASSERT_NE(host.window, 0u);
    display().destroyWindow(host.window);
    EXPECT_THROW(display().setInputFocus(host.window), std::runtime_error);
}

TEST_F(Input, CursorIsHiddenOnlyOverAWindowWithABlankCursor) {
    HostWin host = startHostWin(xvfb(), 200, 200, 200, 100);
    ASSERT_TRUE(display().waitForWindowOf(host.process->pid(), 10s));
    display().movePointer(300, 200);
    EXPECT_FALSE(display().cursorIsHidden());
    ASSERT_TRUE(host.process->writeStdin("hide-cursor\n"));
    ASSERT_TRUE(host.process->waitForLine("cursor-hidden", 10s));
    EXPECT_TRUE(display().waitFor([&] { return display().cursorIsHidden(); }, 10s));
    display().movePointer(10, 10); // over the root window again
    EXPECT_TRUE(display().waitFor([&] { return !display().cursorIsHidden(); }, 10s));
    display().movePointer(250, 150);
    EXPECT_TRUE(display().waitFor([&] { return display().cursorIsHidden(); }, 10s));
    ASSERT_TRUE(host.process->writeStdin("show-cursor\n"));
    ASSERT_TRUE(host.process->waitForLine("cursor-shown", 10s));
    EXPECT_TRUE(display().waitFor([&] { return !display().cursorIsHidden(); }, 10s));
}

} // namespace
} // namespace selftest
