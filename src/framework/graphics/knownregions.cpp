#include "framework/graphics/knownregions.h"

#include <algorithm>

namespace fw {

namespace {

bool Contains(const Rect& outer, const Rect& inner) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

Rect Union(const Rect& a, const Rect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// Adds r to the parts; when they are too many, they become the one rectangle
// around them all, which only means redoing a little more than needed.
void Add(KnownRegions::Parts& parts, const Rect& r) {
    for (std::size_t i = 0; i < parts.count; ++i) {
        if (Contains(parts.rects[i], r)) return;
        if (Contains(r, parts.rects[i])) {
            parts.rects[i] = r;
            return;
        }
    }
    if (parts.count < KnownRegions::Parts::kMost) {
        parts.rects[parts.count++] = r;
        return;
    }
    Rect all = r;
    for (const Rect& p : parts)
        all = Union(all, p);
    parts.rects[0] = all;
    parts.count = 1;
}

} // namespace

std::optional<KnownRegions::Parts> KnownRegions::Stale(const Content& content,
                                                       const Rect& to) const {
    for (const Known& k : known_)
        if (k.to == to && k.content == content) return k.stale;
    return std::nullopt;
}

void KnownRegions::Wrote(const Rect& r) {
    std::erase_if(known_, [&](Known& k) {
        const Rect part = Intersect(k.to, r);
        if (part.Empty()) return false;
        Add(k.stale, part);
        // Written over wholly: nothing of it is left to know.
        return k.stale.count == 1 && k.stale.rects[0] == k.to;
    });
}

void KnownRegions::Holds(const Content& content, const Rect& to) {
    std::erase_if(known_, [&](const Known& k) { return k.to == to && k.content == content; });
    if (known_.size() == kKept) known_.erase(known_.begin());
    known_.push_back({content, to, {}});
}

} // namespace fw
