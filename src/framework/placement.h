#pragma once

#include "framework/geometry.h"

namespace fw {

// Where a form's window goes, decided by the framework from the form's settings;
// a backend only puts it there.
struct Placement {
    // Inside a window of another program, at its client origin: the client area
    // in the parent's client pixels. Otherwise a window of its own: the client
    // area in screen pixels.
    bool Child = false;
    Rect Client;
    // Covers the whole primary screen, above other windows.
    bool FullScreen = false;
};

} // namespace fw
