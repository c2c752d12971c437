/*
 * Draws fills and copies on a surface. Without a dirty list both go straight to it. With one,
 * fills and plain copies pass through PutKnown, which redraws just what was written over since the
 * same content was put there, and fills wait in deferred_ until they are covered or have to be
 * written. Comparing the surface's version with knownVersion_ shows whether someone else wrote to
 * it, which makes known_ worthless.
 */
#include "framework/graphics/canvas.h"

#include <algorithm>

namespace fw {

void Canvas::MarkDirty(const Rect& r) {
    if (dirty_ && !r.Empty()) dirty_->push_back(r);
}

void Canvas::ForgetIfWrittenBehind() {
    if (surface_->Version() != knownVersion_) known_.Clear();
}

void Canvas::Flush() const {
    if (deferred_.Empty()) return;
    // Our own writes: what was known stays right, unless it was not before.
    const bool known = surface_->Version() == knownVersion_;
    deferred_.Write(*surface_);
    // Had the versions differed already, updating here would hide the foreign write from
    // ForgetIfWrittenBehind.
    if (known) knownVersion_ = surface_->Version();
}

void Canvas::BeforeWrite() {
    // Held-back fills go out first, or they would later land on top of what the other writer
    // draws.
    Flush();
    ForgetIfWrittenBehind();
}

void Canvas::AfterWrite(const Rect& r) {
    known_.Wrote(r);
    knownVersion_ = surface_->Version();
}

template <class Put>
void Canvas::PutKnown(const KnownRegions::Content& content, const Rect& to, Put put) {
    ForgetIfWrittenBehind();
    // No result means this content is not known to be there, so the whole of `to` is drawn.
    if (const auto stale = known_.Stale(content, to)) {
        for (const Rect& part : *stale) {
            MarkDirty(put(part));
            known_.Wrote(part);
        }
    } else {
        MarkDirty(put(to));
        known_.Wrote(to);
    }
    known_.Holds(content, to);
    knownVersion_ = surface_->Version();
}

void Canvas::FillRect(const Rect& r) {
    const Color color = Brush.Color & 0xFFFFFF;
    if (!dirty_) {
        FillSurface(*surface_, r, color);
        return;
    }
    const Rect to = Intersect(r, surface_->Bounds());
    if (to.Empty()) return;
    PutKnown({.fill = true, .color = color, .source = nullptr, .sourceVersion = 0, .from = {}}, to,
             [&](const Rect& part) {
                 deferred_.Add(*surface_, part, color);
                 return part;
             });
}

void Canvas::CopyRect(const Rect& dest, const Canvas& src, const Rect& source) {
    const std::int32_t w = std::min(dest.Width(), source.Width());
    const std::int32_t h = std::min(dest.Height(), source.Height());
    if (w <= 0 || h <= 0) return;
    const Rect from{source.Left, source.Top, source.Left + w, source.Top + h};
    const Rect to{dest.Left, dest.Top, dest.Left + w, dest.Top + h};
    // GetSurface writes the source's own held-back fills, so the version read below already counts
    // them.
    const Surface& pixels = src.GetSurface();
    if (!dirty_) {
        CopySurface(*surface_, dest.Left, dest.Top, pixels, from, CopyMode);
        return;
    }
    if (CopyMode != SRCCOPY) {
        // What an operation that reads the destination leaves depends on what
        // was there: nothing to remember.
        ForgetIfWrittenBehind();
        const Rect wrote = deferred_.Copy(*surface_, to.Left, to.Top, pixels, from, CopyMode);
        MarkDirty(wrote);
        AfterWrite(wrote);
        return;
    }
    const KnownRegions::Content copy{.fill = false,
                                     .color = 0,
                                     .source = &pixels,
                                     .sourceVersion = pixels.Version(),
                                     .from = from};
    PutKnown(copy, to, [&](const Rect& part) {
        // Shifts the part back into the source: with from.Left 10 and to.Left 100, a part starting
        // at 104 is read from column 14.
        const Rect partFrom{from.Left + part.Left - to.Left, from.Top + part.Top - to.Top,
                            from.Left + part.Right - to.Left, from.Top + part.Bottom - to.Top};
        return deferred_.Copy(*surface_, part.Left, part.Top, pixels, partFrom, SRCCOPY);
    });
}

} // namespace fw
