/*
 * Keeps a fill as spans of rows instead of writing it, so pixels soon drawn over need not be
 * filled at all. Add turns a rectangle into spans, Remove cuts out what later drawing covers, and
 * Write fills what is left and empties the list. Copy writes to the surface at once, using the
 * held-back colour where the surface does not show the fill yet. One colour serves all spans.
 */
#include "framework/graphics/deferredfill.h"

#include <algorithm>

namespace fw {

namespace {

Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

} // namespace

void DeferredFill::Add(Surface& s, const Rect& r, Color c) {
    const Rect area = Intersect(r, s.Bounds());
    if (area.Empty()) return;
    // The spans share colour_, so the old ones must be written before it changes.
    if (!spans_.empty() && c != colour_) Write(s);
    colour_ = c;
    const bool sorted = spans_.empty();
    // Cutting the area out first keeps the new spans from overlapping old ones.
    Remove(area);
    for (std::int32_t y = area.Top; y < area.Bottom; ++y)
        spans_.push_back({y, area.Left, area.Right});
    if (!sorted)
        std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) {
            return a.y != b.y ? a.y < b.y : a.left < b.left;
        });
    around_ = Union(around_, area);
}

void DeferredFill::Write(Surface& s) {
    for (const Span& span : spans_)
        FillSurface(s, {span.left, span.y, span.right, span.y + 1}, colour_);
    spans_.clear();
    around_ = {};
}

void DeferredFill::Remove(const Rect& r) {
    if (!Intersects(r, around_)) return;
    spare_.clear();
    for (const Span& span : spans_) {
        if (span.y < r.Top || span.y >= r.Bottom || span.right <= r.Left || span.left >= r.Right) {
            spare_.push_back(span);
            continue;
        }
        // A span can leave a piece on both sides: 0 to 100 cut by 20 to 30 leaves 0 to 20 and 30
        // to 100.
        if (span.left < r.Left) spare_.push_back({span.y, span.left, r.Left});
        if (span.right > r.Right) spare_.push_back({span.y, r.Right, span.right});
    }
    spans_.swap(spare_);
    // Otherwise around_ may be larger than the spans need, which costs time but misses nothing.
    if (spans_.empty()) around_ = {};
}

void DeferredFill::CopyRowOver(CopyMode mode, std::uint32_t* d, const std::uint32_t* s,
                               std::int32_t left, std::int32_t right, std::size_t& span) const {
    // d is the row's first pixel; s is the source of the pixel at column left.
    const std::int32_t y = spans_[span].y;
    std::int32_t x = left;
    for (; span < spans_.size() && spans_[span].y == y; ++span) {
        const std::int32_t from = std::max(spans_[span].left, x);
        const std::int32_t to = std::min(spans_[span].right, right);
        // For columns 10 to 20 and a span 12 to 15, 10 to 12 is copied plainly, 12 to 15 onto the
        // colour, and 15 to 20 after the loop.
        if (from >= to) continue;
        if (from > x) CopyRow(mode, d + x, s + (x - left), from - x);
        CopyRowOnto(mode, d + from, s + (from - left), to - from, colour_);
        x = to;
    }
    if (x < right) CopyRow(mode, d + x, s + (x - left), right - x);
}

Rect DeferredFill::Copy(Surface& dst, std::int32_t dstLeft, std::int32_t dstTop, const Surface& src,
                        const Rect& from, CopyMode mode) {
    const CopyPlace p = PlaceCopy(dst, dstLeft, dstTop, src, from);
    if (p.to.Empty()) return {};
    // A plain copy does not read what it covers.
    if (mode == SRCCOPY || !Intersects(p.to, around_)) {
        CopySurface(dst, dstLeft, dstTop, src, from, mode);
        Remove(p.to);
        return p.to;
    }
    std::size_t span = 0;
    for (std::int32_t y = p.to.Top; y < p.to.Bottom; ++y) {
        // Spans are sorted by row, so one index moving forward serves the whole copy.
        while (span < spans_.size() && spans_[span].y < y)
            ++span;
        std::uint32_t* d = dst.Row(y);
        const std::uint32_t* s = src.Row(p.sy + y - p.to.Top) + p.sx;
        if (span < spans_.size() && spans_[span].y == y)
            CopyRowOver(mode, d, s, p.to.Left, p.to.Right, span);
        else
            CopyRow(mode, d + p.to.Left, s, p.to.Width());
    }
    // Only now, since the rows above still read these spans.
    Remove(p.to);
    return p.to;
}

} // namespace fw
