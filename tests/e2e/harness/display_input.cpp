// Display: pointer, keyboard and the requests a window manager or user would make.
#include "internal.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace e2e {

// What has to be pressed for one keysym: the physical key, and whether Shift must be held with it.
struct Display::KeyStroke {
    unsigned keycode = 0;
    bool shift = false;
};

KeySymbol Display::Keysym(const std::string& name) {
    const KeySym sym = XStringToKeysym(name.c_str());
    if (sym == NoSymbol) throw std::invalid_argument("unknown keysym name '" + name + "'");
    return sym;
}

// Finds the key through the server's current keyboard mapping, then compares that key's first two
// columns to decide on Shift. On a layout where one key lists a and A, asking for A gives that
// keycode with shift set, and asking for a gives it without. A symbol found in both columns needs
// no Shift.
Display::KeyStroke Display::StrokeFor(KeySymbol key) const {
    const KeyCode code = XKeysymToKeycode(display_, key);
    if (code == 0) {
        // Not XKeysymToString: it leaks the names it makes up for Unicode keysyms.
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", key);
        throw std::invalid_argument(std::string("no key produces keysym ") + hex);
    }
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(display_, code, 1, &perCode);
    KeyStroke stroke{code, false};
    // Column 0 is the plain key, column 1 the key with Shift.
    if (syms && perCode > 1 && syms[0] != key && syms[1] == key) stroke.shift = true;
    if (syms) XFree(syms);
    return stroke;
}

// The call insists on places for the child window, window coordinates and button mask too; just
// the root coordinates are used.
Point Display::Pointer() const {
    ::Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, Root(), &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask);
    return {rootX, rootY};
}

void Display::MovePointer(int x, int y) {
    // Screen -1 means the screen the pointer is on now.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    // False keeps events already queued for this client instead of discarding them.
    XSync(display_, False);
}

// The button stays pressed on the server until ButtonUp is called for it.
void Display::ButtonDown(unsigned button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
}

void Display::ButtonUp(unsigned button) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
}

void Display::Click(unsigned button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
}

// Shift goes down before the key, so the key event already carries it. Both stay down until KeyUp
// is called with the same keysym.
void Display::KeyDown(KeySymbol key) {
    const KeyStroke stroke = StrokeFor(key);
    if (stroke.shift)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Shift_L), True, CurrentTime);
    XTestFakeKeyEvent(display_, stroke.keycode, True, CurrentTime);
    XSync(display_, False);
}

// Releases in the reverse order of KeyDown. The stroke is worked out afresh, so the keyboard
// mapping must not change between the two calls.
void Display::KeyUp(KeySymbol key) {
    const KeyStroke stroke = StrokeFor(key);
    XTestFakeKeyEvent(display_, stroke.keycode, False, CurrentTime);
    if (stroke.shift)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Shift_L), False, CurrentTime);
    XSync(display_, False);
}

void Display::KeyTap(KeySymbol key) {
    // Looked up before anything is sent, so a keysym without a key throws with no key left
    // pressed.
    const KeyStroke stroke = StrokeFor(key);
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    if (stroke.shift) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, stroke.keycode, True, CurrentTime);
    XTestFakeKeyEvent(display_, stroke.keycode, False, CurrentTime);
    if (stroke.shift) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    XSync(display_, False);
}

void Display::SetInputFocus(WindowId w) {
    detail::ErrorTrap trap(display_);
    // The server refuses a window that is not viewable, which ends up in the throw below. If the
    // window later stops being viewable, focus reverts to PointerRoot.
    XSetInputFocus(display_, w, RevertToPointerRoot, CurrentTime);
    if (trap.Failed())
        throw std::runtime_error("cannot give the input focus to window " + std::to_string(w) +
                                 " (X error " + std::to_string(trap.ErrorCode()) + ")");
}

// Merely asks: the program owning the window decides what to do with the message, so returning
// does not mean that the window has closed.
void Display::SendDeleteWindow(WindowId w) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = AtomNamed("WM_PROTOCOLS");
    // Format 32 makes the payload an array of longs, as data.l is filled below.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(AtomNamed("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    detail::ErrorTrap trap(display_);
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display_, w, False, NoEventMask, &event);
    if (trap.Failed())
        throw std::runtime_error("cannot send WM_DELETE_WINDOW to window " + std::to_string(w));
}

void Display::DestroyWindow(WindowId w) {
    detail::ErrorTrap trap(display_);
    // The server removes the window and its subwindows at once, without asking the program that
    // owns them.
    XDestroyWindow(display_, w);
    if (trap.Failed()) throw std::runtime_error("cannot destroy window " + std::to_string(w));
}

} // namespace e2e
