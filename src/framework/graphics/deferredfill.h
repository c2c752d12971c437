#pragma once

#include "framework/graphics/surface.h"

#include <vector>

namespace fw {

// A fill whose pixels a window's canvas has not written yet. The saver erases
// the logo's old place and at once draws the logo a few pixels on: most of the
// erased pixels are drawn over straight away, and an operation that reads them
// (an XOR) need only know their colour. Held back, the fill is written only
// where nothing covered it, once something needs the pixels.
class DeferredFill {
public:
    bool Empty() const { return spans_.empty(); }
    // Holds back a fill of r with c; one of another colour held back is written first.
    void Add(Surface& s, const Rect& r, Color c);
    // Writes everything held back.
    void Write(Surface& s);
    // Copies as CopySurface does, reading the held-back colour wherever the
    // operation reads a pixel that is held back; nothing the copy wrote is held
    // back any more. Returns the rectangle written.
    Rect Copy(Surface& dst, std::int32_t dstLeft, std::int32_t dstTop, const Surface& src,
              const Rect& from, CopyMode mode);

private:
    // The held-back pixels [left, right) of row y. Sorted by row, then by left,
    // and never overlapping.
    struct Span {
        std::int32_t y, left, right;
    };
    // Nothing inside r is held back any more.
    void Remove(const Rect& r);
    // One row of a copy, the held-back pixels read as the colour; span is the
    // row's first, and is left past its last.
    void CopyRowOver(CopyMode mode, std::uint32_t* d, const std::uint32_t* s, std::int32_t left,
                     std::int32_t right, std::size_t& span) const;

    Color colour_ = 0;
    Rect around_;                     // every span lies inside it
    std::vector<Span> spans_, spare_; // spare_: room for the next Remove
};

} // namespace fw
