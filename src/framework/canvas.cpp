/*
 * Fills and copies rectangles on a surface. Given a dirty list, it also records what changed and
 * skips a fill or copy whose result is known to be there already; without one it draws directly
 * and remembers nothing.
 */
#include "framework/canvas.h"

#include <algorithm>

namespace fw {

void Canvas::MarkDirty(const Rect& r) {
    if (dirty_ && !r.Empty()) dirty_->push_back(r);
}

void Canvas::BeforeWrite() {
    // Written by someone who did not say where: nothing is known any more.
    if (surface_->Version() != knownVersion_) known_.clear();
}

// Taking over the new version tells the next BeforeWrite that this write is accounted for, so what
// is known outside r survives.
void Canvas::AfterWrite(const Rect& r) {
    std::erase_if(known_, [&](const Known& k) { return Intersects(k.to, r); });
    knownVersion_ = surface_->Version();
}

bool Canvas::Holds(const Known& k) const {
    for (const Known& h : known_) {
        if (h.fill != k.fill || !(h.to == k.to)) continue;
        if (k.fill ? h.color == k.color
                   : h.source == k.source && h.sourceVersion == k.sourceVersion && h.from == k.from)
            return true;
    }
    return false;
}

// Dropping the oldest entry is harmless: at worst a fill or copy is done again.
void Canvas::Learn(const Known& k) {
    constexpr std::size_t kMost = 8;
    if (known_.size() == kMost) known_.erase(known_.begin());
    known_.push_back(k);
}

void Canvas::FillRect(const Rect& r) {
    if (!dirty_) {
        FillSurface(*surface_, r, Brush.Color);
        return;
    }
    const Rect to = Intersect(r, surface_->Bounds());
    if (to.Empty()) return;
    // Must come before Holds, which would otherwise trust entries that a foreign write has made
    // stale.
    BeforeWrite();
    const Known fill{true, Brush.Color & 0xFFFFFF, nullptr, 0, {}, to};
    if (Holds(fill)) return; // that colour is there already
    MarkDirty(FillChanged(*surface_, to, Brush.Color));
    // AfterWrite comes before Learn, since it would erase the new entry, which covers the same
    // rectangle.
    AfterWrite(to);
    Learn(fill);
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
    const Known copy{false, 0, &pixels, pixels.Version(), from, to};
    // Under another mode the result can depend on the pixels already there, so a repeat is neither
    // skipped nor learned.
    const bool plain = CopyMode == SRCCOPY;
    if (plain && Holds(copy)) return; // the same pixels again onto themselves
    MarkDirty(CopyChanged(*surface_, dest.Left, dest.Top, pixels, from, CopyMode));
    AfterWrite(to);
    if (plain) Learn(copy);
}

} // namespace fw
