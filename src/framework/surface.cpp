/*
 * Fills, resizes and combines images of 32-bit pixels whose top byte is kept at zero. FillSurface
 * and CopySurface clip their rectangles to the surfaces before they touch a row, so the loops
 * themselves check no bounds.
 */
#include "surface.h"

#include <algorithm>
#include <cstring>

namespace fw {

namespace {
constexpr std::uint32_t kRgb = 0x00FFFFFF;
} // namespace

// Negative sizes become 0. The product is taken in size_t, as 50000 by 50000 would overflow 32-bit
// arithmetic. It reads width_ and height_, so the class must declare them before pixels_.
Surface::Surface(std::int32_t width, std::int32_t height, Color fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill & kRgb) {}

// Keeps the top left part common to both sizes; the rest gets the fill colour. Row pointers taken
// earlier must be fetched again.
void Surface::Resize(std::int32_t width, std::int32_t height, Color fill) {
    Surface next(width, height, fill);
    const std::int32_t w = std::min(width_, next.width_);
    const std::int32_t h = std::min(height_, next.height_);
    for (std::int32_t y = 0; y < h; ++y) std::memcpy(next.Row(y), Row(y), sizeof(std::uint32_t) * w);
    *this = std::move(next);
}

std::uint32_t ApplyRop(CopyMode mode, std::uint32_t src, std::uint32_t dst) {
    switch (mode) {
    // The complement sets the top byte, so it is masked: 0x00FF0000 with 0x000000FF gives
    // 0xFF00FF00, then 0x0000FF00.
    case NOTSRCERASE: return ~(src | dst) & kRgb;
    case SRCAND: return src & dst;
    case SRCINVERT: return src ^ dst;
    default: return src;
    }
}

void FillSurface(Surface& s, const Rect& r, Color c) {
    const Rect clip = Intersect(r, s.Bounds());
    if (clip.Empty()) return;
    for (std::int32_t y = clip.Top; y < clip.Bottom; ++y) {
        std::fill_n(s.Row(y) + clip.Left, clip.Width(), c & kRgb);
    }
}

namespace {

// One loop per operation, so that each inner loop is a plain vectorisable pass.
template <class Op>
void Blit(Surface& dst, const Surface& src, const Rect& to, std::int32_t sx, std::int32_t sy, Op op) {
    // __restrict promises that the rows do not overlap.
    const std::int32_t w = to.Width();
    for (std::int32_t y = 0; y < to.Height(); ++y) {
        std::uint32_t* __restrict d = dst.Row(to.Top + y) + to.Left;
        const std::uint32_t* __restrict s = src.Row(sy + y) + sx;
        for (std::int32_t x = 0; x < w; ++x) d[x] = op(s[x], d[x]);
    }
}

} // namespace

Rect CopySurface(Surface& dst, std::int32_t dstLeft, std::int32_t dstTop, const Surface& src,
                 const Rect& from, CopyMode mode) {
    const Rect source = Intersect(from, src.Bounds());
    if (source.Empty()) return {};
    // Place the clipped source where it lands, then clip that to the destination.
    const std::int32_t dx = dstLeft - from.Left;
    const std::int32_t dy = dstTop - from.Top;
    const Rect to = Intersect({source.Left + dx, source.Top + dy, source.Right + dx, source.Bottom + dy},
                              dst.Bounds());
    if (to.Empty()) return {};
    // Steps back from the clipped target to the source pixel. Copying columns -5 to 20 to column
    // 100 gives dx 105; a target 110 wide receives columns 105 to 110, read from source column 0.
    const std::int32_t sx = to.Left - dx;
    const std::int32_t sy = to.Top - dy;
    switch (mode) {
    case NOTSRCERASE:
        Blit(dst, src, to, sx, sy, [](std::uint32_t s, std::uint32_t d) { return ~(s | d) & kRgb; });
        break;
    case SRCAND: Blit(dst, src, to, sx, sy, [](std::uint32_t s, std::uint32_t d) { return s & d; }); break;
    case SRCINVERT:
        Blit(dst, src, to, sx, sy, [](std::uint32_t s, std::uint32_t d) { return s ^ d; });
        break;
    default:
        for (std::int32_t y = 0; y < to.Height(); ++y) {
            std::memcpy(dst.Row(to.Top + y) + to.Left, src.Row(sy + y) + sx,
                        sizeof(std::uint32_t) * static_cast<std::size_t>(to.Width()));
        }
        break;
    }
    return to;
}

} // namespace fw
