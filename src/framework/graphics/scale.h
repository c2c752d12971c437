#pragma once

#include "framework/core/geometry.h"
#include "framework/graphics/font.h"

#include <cstdint>

namespace fw {

// How many times its design size the desktop asks a window to be drawn, as a
// fraction: 3/2 for 150%, or 144/96 from a monitor of 144 pixels an inch.
struct Scale {
    std::int32_t Num = 1;
    std::int32_t Den = 1;

    bool IsOne() const { return Num == Den; }
    // A length at this scale, rounded to the nearest pixel, halves away from zero.
    std::int32_t Of(std::int32_t v) const { return MulDiv(v, Num, Den); }
    // A rectangle at this scale: its edges are scaled, not its size, so that two
    // rectangles that touch at design size touch at every scale.
    Rect Of(const Rect& r) const { return {Of(r.Left), Of(r.Top), Of(r.Right), Of(r.Bottom)}; }
    // A font at this scale: its height in pixels, whichever height it is.
    Font Of(Font f) const {
        f.Height = Of(f.Height);
        return f;
    }

    friend bool operator==(const Scale& a, const Scale& b) {
        return std::int64_t{a.Num} * b.Den == std::int64_t{b.Num} * a.Den;
    }
};

} // namespace fw
