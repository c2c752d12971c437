#pragma once

#include "surface.h"

#include <vector>

namespace fw {

// Draws on a surface. A form's canvas also records what it changed, so that
// only that is put on the screen.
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

private:
    void MarkDirty(const Rect& r);

    Surface* surface_;
    std::vector<Rect>* dirty_;
};

} // namespace fw
