/*
 * Talks to the X server through Xlib to read window hints, test grabs, end clients and colour the
 * root window. The free functions borrow the connection of the Display they are given, while
 * RootRequests opens its own, which keeps its event queue apart from the tests' connection. It
 * selects events in its constructor, so it has to exist before the requests it should report are
 * sent. Functions that change something end with XSync, so the server has handled the request when
 * they return.
 */
#include "xquery.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bm_e2e {

namespace {

// The flags, functions and decorations of _MOTIF_WM_HINTS; nothing when unset.
std::optional<std::vector<unsigned long>> MotifHints(::Display* d, ::Window w) {
    const Atom hints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Success alone does not mean that the property is there: for an unset one the call succeeds
    // with no items, hence the checks on data, format and count.
    if (XGetWindowProperty(d, w, hints, 0, 5, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success ||
        !data || format != 32 || count < 3) {
        if (data) XFree(data);
        return std::nullopt;
    }
    // Xlib hands over items of format 32 as longs, even where a long has 64 bits, so a cast to a
    // 32-bit type would read the wrong values.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> out(items, items + 3);
    XFree(data);
    return out;
}

} // namespace

RootRequests::RootRequests(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) throw std::runtime_error("cannot open the display " + display);
    XSelectInput(display_, DefaultRootWindow(display_),
                 StructureNotifyMask | SubstructureNotifyMask);
    // The selection has reached the server once this returns, so nothing sent after construction
    // is missed.
    XSync(display_, False);
}

RootRequests::~RootRequests() {
    XCloseDisplay(display_);
}

std::vector<std::string> RootRequests::Received() {
    std::vector<std::string> sent;
    // Fetches what the server has sent so far; the loop then empties the queue without waiting for
    // later events.
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        // The server marks events made with XSendEvent. Its own notifications, such as a window
        // being mapped, come through the same masks and are dropped here.
        if (!e.xany.send_event) continue;
        if (e.type != ClientMessage) {
            sent.push_back("event " + std::to_string(e.type));
            continue;
        }
        char* name = XGetAtomName(display_, e.xclient.message_type);
        sent.push_back(std::string(name ? name : "?") + " on window " +
                       std::to_string(e.xclient.window));
        if (name) XFree(name);
    }
    return sent;
}

bool AsksForTitleAndCloseBox(e2e::Display& display, e2e::WindowId window) {
    constexpr unsigned long kFunctions = 1, kDecorations = 2;
    constexpr unsigned long kAll = 1, kClose = 32, kTitle = 8;
    const auto hints = MotifHints(display.Native(), window);
    if (!hints) return true;
    const unsigned long flags = (*hints)[0], functions = (*hints)[1], decorations = (*hints)[2];
    // A field restricts something only if its flag is set. With flags 2 and decorations 10,
    // functions are not looked at and 10 has the title bit, so the answer is true; with flags 1
    // and functions 4 there is no close box and it is false.
    const bool close = !(flags & kFunctions) || (functions & (kAll | kClose));
    const bool title = !(flags & kDecorations) || (decorations & (kAll | kTitle));
    return close && title;
}

// Tries both grabs and gives them back at once, whatever came of them. Ungrabbing releases only
// this connection's grabs, so another client's stays; one that this connection already held would
// be lost.
bool InputIsFree(e2e::Display& display) {
    ::Display* d = display.Native();
    const ::Window root = display.Root();
    const int keyboard = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer = XGrabPointer(d, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                     None, None, CurrentTime);
    XUngrabPointer(d, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    return keyboard == GrabSuccess && pointer == GrabSuccess;
}

// The window only serves to name its client: the whole connection is closed, not just this window.
void KillClientOf(e2e::Display& display, e2e::WindowId window) {
    XKillClient(display.Native(), window);
    XSync(display.Native(), False);
}

void PaintRoot(e2e::Display& display, std::uint32_t colour) {
    ::Display* d = display.Native();
    const ::Window root = DefaultRootWindow(d);
    // The default visual of Xvfb's 24-bit screen stores 0xRRGGBB as it is.
    XSetWindowBackground(d, root, colour);
    // A new background does not show until the window is cleared.
    XClearWindow(d, root);
    XSync(d, False);
}

} // namespace bm_e2e
