// Pointer, buttons, keys, focus and the cursor, seen by bm-hostwin.
#include "support.h"

#include <X11/keysym.h>

namespace selftest {
namespace {

class Input : public XTestBase {};

TEST_F(Input, PointerGoesWhereItIsMoved) {
    // Includes the first and the last pixel of the screen, where a position off by one would be
    // clamped or land beside the mark.
    for (const e2e::Point p : {e2e::Point{123, 45}, {0, 0}, {kWidth - 1, kHeight - 1}, {320, 1}}) {
        Connection().MovePointer(p.x, p.y);
        EXPECT_EQ(Connection().Pointer(), p);
    }
}

TEST_F(Input, ClickReachesTheWindowUnderThePointer) {
    HostWin host = StartHostWin(Server(), 200, 100, 100, 100);
    ASSERT_TRUE(Connection().WaitForWindowOf(host.process->Pid(), 10s));
    Connection().MovePointer(150, 130);
    Connection().Click(1);
    // The host reports positions relative to its window: 150 - 100 = 50 and 130 - 100 = 30.
    EXPECT_TRUE(host.process->WaitForLine("button 1 50 30", 10s));
    Connection().MovePointer(299, 199);
    Connection().Click(3);
    // The last pixel inside the 200 x 100 window, so both edges are tested.
    EXPECT_TRUE(host.process->WaitForLine("button 3 199 99", 10s));
    // Outside the window nothing reaches it.
    Connection().MovePointer(10, 10);
    Connection().Click(2);
    Connection().MovePointer(101, 101);
    Connection().Click(1);
    // This later click serves as a marker: events arrive in order, so a stray button 2 would have
    // been reported before it, and its absence can be checked without a further wait.
    ASSERT_TRUE(host.process->WaitForLine("button 1 1 1", 10s));
    for (const auto& line : host.process->StdoutLines())
        EXPECT_NE(line.rfind("button 2", 0), 0u) << line;
}

TEST_F(Input, KeysReachTheFocusedWindowWithShiftWhereNeeded) {
    HostWin host = StartHostWin(Server(), 200, 100, 0, 0);
    ASSERT_TRUE(Connection().WaitForWindowOf(host.process->Pid(), 10s));
    // Keys go to the window with the focus, wherever the pointer is.
    Connection().SetInputFocus(host.window);
    EXPECT_EQ(Connection().FocusedWindow(), host.window);
    Connection().KeyTap(XK_a);
    Connection().KeyTap(XK_A);
    Connection().KeyTap(XK_Escape);
    Connection().KeyTap(Connection().Keysym("space"));
    Connection().KeyTap(XK_a); // Shift was let go after 'A'
    ASSERT_TRUE(host.process->WaitForLine("key space", 10s));
    // The predicate keeps count of the key lines and is met at the sixth: five taps and the Shift
    // press that 'A' needs. The lines are compared only after that, since the last "key a" comes
    // after "key space".
    ASSERT_TRUE(host.process->WaitForLine(
        [n = 0](const std::string& line) mutable { return line.rfind("key ", 0) == 0 && ++n == 6; },
        10s));
    std::vector<std::string> keys;
    for (const auto& line : host.process->StdoutLines())
        if (line.rfind("key ", 0) == 0) keys.push_back(line);
    // bm-hostwin reports every key press, Shift included.
    EXPECT_EQ(keys, (std::vector<std::string>{"key a", "key Shift_L", "key A", "key Escape",
                                              "key space", "key a"}));
}

TEST_F(Input, KeyDownAndKeyUpPressAndReleaseSeparately) {
    HostWin host = StartHostWin(Server(), 200, 100, 0, 0);
    ASSERT_TRUE(Connection().WaitForWindowOf(host.process->Pid(), 10s));
    // Here the host takes the focus itself, and the next check confirms it from the test's
    // connection.
    ASSERT_TRUE(host.process->WriteStdin("focus\n"));
    ASSERT_TRUE(host.process->WaitForLine("focused", 10s));
    EXPECT_EQ(Connection().FocusedWindow(), host.window);
    Connection().KeyDown(XK_B);
    ASSERT_TRUE(host.process->WaitForLine("key B", 10s));
    Connection().KeyUp(XK_B);
    Connection().KeyTap(XK_c); // Shift is up again
    ASSERT_TRUE(host.process->WaitForLine("key c", 10s));
    // Had Shift stayed down, the tap would have been reported as "key C". The line for it has
    // already come, so a short wait is enough.
    EXPECT_EQ(host.process->WaitForLine("key C", 50ms), std::nullopt);
}

TEST_F(Input, KeysymsWithoutAKeyOrNameAreRefused) {
    EXPECT_EQ(e2e::Display::Keysym("Escape"), static_cast<e2e::KeySymbol>(XK_Escape));
    EXPECT_THROW(e2e::Display::Keysym("no-such-key-name"), std::invalid_argument);
    // A valid keysym number that no key of the keyboard produces, as opposed to the unknown name
    // above.
    EXPECT_THROW(Connection().KeyTap(0x100fffd), std::invalid_argument); // a private-use char
}

TEST_F(Input, FocusOnAWindowThatIsGoneIsAnError) {
    HostWin host = StartHostWin(Server(), 50, 50, 0, 0);
    // An id of 0 would make the exception below prove nothing about a destroyed window.
    ASSERT_NE(host.window, 0u);
    // Only the window goes, so the id used next is one that was valid until now.
    Connection().DestroyWindow(host.window);
    EXPECT_THROW(Connection().SetInputFocus(host.window), std::runtime_error);
}

TEST_F(Input, CursorIsHiddenOnlyOverAWindowWithABlankCursor) {
    HostWin host = StartHostWin(Server(), 200, 200, 200, 100);
    ASSERT_TRUE(Connection().WaitForWindowOf(host.process->Pid(), 10s));
    // The window covers columns 200 to 399 and rows 100 to 299, so this point is inside it.
    Connection().MovePointer(300, 200);
    EXPECT_FALSE(Connection().CursorIsHidden());
    ASSERT_TRUE(host.process->WriteStdin("hide-cursor\n"));
    ASSERT_TRUE(host.process->WaitForLine("cursor-hidden", 10s));
    // Polled, because the cursor is looked at over another connection than the one that changed
    // it.
    EXPECT_TRUE(Connection().WaitFor([&] { return Connection().CursorIsHidden(); }, 10s));
    Connection().MovePointer(10, 10); // over the root window again
    EXPECT_TRUE(Connection().WaitFor([&] { return !Connection().CursorIsHidden(); }, 10s));
    // No new command is sent: the blank cursor belongs to the window and has to return with the
    // pointer.
    Connection().MovePointer(250, 150);
    EXPECT_TRUE(Connection().WaitFor([&] { return Connection().CursorIsHidden(); }, 10s));
    ASSERT_TRUE(host.process->WriteStdin("show-cursor\n"));
    ASSERT_TRUE(host.process->WaitForLine("cursor-shown", 10s));
    EXPECT_TRUE(Connection().WaitFor([&] { return !Connection().CursorIsHidden(); }, 10s));
}

} // namespace
} // namespace selftest
