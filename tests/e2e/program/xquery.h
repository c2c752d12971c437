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

} // namespace bm_e2e
