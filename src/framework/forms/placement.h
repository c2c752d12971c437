#pragma once

#include "framework/core/geometry.h"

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
    // Keeps the parent's client size whenever the parent is resized, so that
    // the parent's own background never shows beside it.
    bool FollowsParent = false;
    // Gets the user's keys and pointer. A window inside another program's gets
    // none: they stay with that program, which lent us part of its window.
    bool TakesInput = true;
};

} // namespace fw
