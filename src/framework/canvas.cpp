#include "canvas.h"

#include <algorithm>

namespace fw {

void Canvas::MarkDirty(const Rect& r) {
    if (dirty_ && !r.Empty()) dirty_->push_back(r);
}

void Canvas::BeforeWrite() {
    // Written by someone who did not say where: the last copy may not stand.
    if (surface_->Version() != last_.version) last_.version = 0;
}

void Canvas::AfterWrite(const Rect& r) {
    if (last_.version != 0 && !Intersects(r, last_.to)) last_.version = surface_->Version();
    else last_.version = 0;
}

void Canvas::FillRect(const Rect& r) {
    if (!dirty_) {
        FillSurface(*surface_, r, Brush.Color);
        return;
    }
    BeforeWrite();
    MarkDirty(FillChanged(*surface_, r, Brush.Color));
    AfterWrite(r);
}

void Canvas::CopyRect(const Rect& dest, const Canvas& src, const Rect& source) {
    const std::int32_t w = std::min(dest.Width(), source.Width());
    const std::int32_t h = std::min(dest.Height(), source.Height());
    if (w <= 0 || h <= 0) return;
    const Rect from{source.Left, source.Top, source.Left + w, source.Top + h};
    const Rect to{dest.Left, dest.Top, dest.Left + w, dest.Top + h};
    const Surface& pixels = src.GetSurface();
    if (!dirty_) {
        CopySurface(*surface_, dest.Left, dest.Top, pixels, from, CopyMode);
        return;
    }
    BeforeWrite();
    const bool plain = CopyMode == SRCCOPY;
    if (plain && last_.version != 0 && last_.source == &pixels && last_.sourceVersion == pixels.Version() &&
        last_.from == from && last_.to == to)
        return; // the same pixels again onto themselves
    MarkDirty(CopyChanged(*surface_, dest.Left, dest.Top, pixels, from, CopyMode));
    if (plain) last_ = {&pixels, pixels.Version(), from, to, surface_->Version()};
    else AfterWrite(to);
}

} // namespace fw
