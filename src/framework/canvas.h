#pragma once

#include "framework/surface.h"

#include <vector>

namespace fw {

// Draws on a surface. A form's canvas also records what it changed, pixel for
// pixel, so that only that is put on the screen again.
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

    Surface& GetSurface() const { return *surface_; }

    // Around writes made to the surface by other means (the paint cycle): they
    // forget what this canvas knew of the surface where they wrote.
    void BeforeWrite();
    void AfterWrite(const Rect& r);

private:
    void MarkDirty(const Rect& r);

    Surface* surface_;
    std::vector<Rect>* dirty_;

    // What a form's canvas knows its surface holds, rectangle by rectangle,
    // since its own last fills and plain copies: the same fill or copy again,
    // onto pixels nothing has written since, changes nothing and is skipped.
    // The photograph copied every tick, or its place blacked out every tick,
    // costs nothing while nothing crosses it.
    struct Known {
        bool fill;
        Color color;
        const Surface* source;
        std::uint64_t sourceVersion;
        Rect from, to;
    };
    bool Holds(const Known& k) const;
    void Learn(const Known& k);
    std::vector<Known> known_;
    std::uint64_t knownVersion_ = 0; // the surface's version when known_ was last right
};

} // namespace fw
