#pragma once

#include "e2e/harness.h"

#include <cstdint>

// Questions about windows that the harness does not ask, kept apart so that the
// tests need not include Xlib themselves.
namespace bm_e2e {

// The window asks a window manager for a title bar and a close box (its Motif
// hints, as toolkits set them, either ask for them or restrict nothing).
bool AsksForTitleAndCloseBox(e2e::Display& display, e2e::WindowId window);

// Nobody holds the keyboard or the pointer: another client can grab both.
bool InputIsFree(e2e::Display& display);

// Closes the connection of the client that made the window, as XKillClient does.
void KillClientOf(e2e::Display& display, e2e::WindowId window);

// Gives the root window, the desktop, a solid colour (0xRRGGBB), as xsetroot does.
void PaintRoot(e2e::Display& display, std::uint32_t colour);

// Listens on the root window of a display as a window manager or a screen locker
// does (structure and substructure notification), for the events that clients send
// there themselves: requests meant for a window manager, such as _NET_WM_STATE.
class RootRequests {
public:
    explicit RootRequests(const std::string& display);
    ~RootRequests();
    RootRequests(const RootRequests&) = delete;
    RootRequests& operator=(const RootRequests&) = delete;
    // What was sent since the last call, in order: a client message by its type's name
    // and the window it names, any other event by its number.
    std::vector<std::string> Received();

private:
    struct _XDisplay* display_;
};

} // namespace bm_e2e
