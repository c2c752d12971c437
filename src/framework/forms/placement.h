#pragma once

#include "framework/core/geometry.h"

#include <cstdint>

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
    // A window of another program that this one belongs to, 0 for none: it stays
    // above that window, which takes no input while this one is shown.
    std::uint64_t Owner = 0;
};

} // namespace fw
