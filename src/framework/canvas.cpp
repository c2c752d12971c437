#include "canvas.h"

#include <algorithm>

namespace fw {

void Canvas::MarkDirty(const Rect& r) {
    if (dirty_ && !r.Empty()) dirty_->push_back(r);
}

void Canvas::FillRect(const Rect& r) {
    FillSurface(*surface_, r, Brush.Color);
    MarkDirty(Intersect(r, surface_->Bounds()));
}

void Canvas::CopyRect(const Rect& dest, const Canvas& src, const Rect& source) {
    const std::int32_t w = std::min(dest.Width(), source.Width());
    const std::int32_t h = std::min(dest.Height(), source.Height());
    if (w <= 0 || h <= 0) return;
    const Rect from{source.Left, source.Top, source.Left + w, source.Top + h};
    MarkDirty(CopySurface(*surface_, dest.Left, dest.Top, src.GetSurface(), from, CopyMode));
}

} // namespace fw
