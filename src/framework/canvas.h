#pragma once

#include "surface.h"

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
    // keep the last copy standing only where they stay out of it.
    void BeforeWrite();
    void AfterWrite(const Rect& r);

private:
    void MarkDirty(const Rect& r);

    Surface* surface_;
    std::vector<Rect>* dirty_;

    // The last plain copy onto a form's surface. The same copy again, onto pixels
    // nothing has written since, changes nothing and is skipped: the photograph,
    // copied every tick, costs nothing while nothing crosses it.
    struct LastCopy {
        const Surface* source = nullptr;
        std::uint64_t sourceVersion = 0;
        Rect from, to;
        std::uint64_t version = 0; // the surface's version once it was done
    } last_;
};

} // namespace fw
