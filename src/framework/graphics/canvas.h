#pragma once

#include "framework/graphics/deferredfill.h"
#include "framework/graphics/knownregions.h"
#include "framework/graphics/surface.h"

#include <vector>

namespace fw {

// Draws on a surface. A form's canvas also records the rectangles it wrote, so
// that only those are put on the screen again, and remembers what it drew
// where, so that drawing the same thing again redoes only what was written
// over since. It holds a fill back until something needs its pixels (mostly
// they are drawn over at once): its surface, as GetSurface gives it, is always
// up to date, while one reached otherwise may not be.
class Canvas {
public:
    explicit Canvas(Surface& surface, std::vector<Rect>* dirty = nullptr)
        : surface_(&surface), dirty_(dirty) {}

    struct BrushT {
        fw::Color Color = clWhite;
    };

    fw::CopyMode CopyMode = SRCCOPY;
    BrushT Brush;

    void FillRect(const Rect& r);
    // Copies source of src into dest under CopyMode. The two rectangles are meant
    // to be of one size; where they are not, the smaller size is copied.
    void CopyRect(const Rect& dest, const Canvas& src, const Rect& source);

    Surface& GetSurface() const {
        Flush();
        return *surface_;
    }
    // Writes what is held back.
    void Flush() const;

    // Around writes made to the surface by other means (the paint cycle): they
    // tell this canvas where its surface was written.
    void BeforeWrite();
    void AfterWrite(const Rect& r);

private:
    void MarkDirty(const Rect& r);
    // Written by someone who did not say where: nothing is known any more.
    void ForgetIfWrittenBehind();
    // Puts content into `to` by calling put for each part that needs it: all of
    // `to`, or only what was written over since the same content was put there.
    // put returns the rectangle it wrote.
    template <class Put>
    void PutKnown(const KnownRegions::Content& content, const Rect& to, Put put);

    Surface* surface_;
    std::vector<Rect>* dirty_;
    KnownRegions known_;
    // The surface's version when known_ was last right.
    mutable std::uint64_t knownVersion_ = 0;
    mutable DeferredFill deferred_;
};

} // namespace fw
