#include "framework/graphics/surface.h"

#include "framework/graphics/vectorclones.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

namespace fw {

namespace {
constexpr std::uint32_t kRgb = 0x00FFFFFF;
} // namespace

namespace {
// The source of surface versions; the program draws on one thread.
std::uint64_t lastVersion = 0;
} // namespace

void Surface::Touch() {
    version_ = ++lastVersion;
}

Surface::Surface(std::int32_t width, std::int32_t height, Color fill, PixelAllocator allocator)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), allocator_(std::move(allocator)),
      version_(++lastVersion) {
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (allocator_ && count > 0) memory_ = allocator_(count);
    if (memory_) {
        data_ = memory_->Pixels();
        std::fill_n(data_, count, fill & kRgb);
    } else {
        heap_.assign(count, fill & kRgb);
        data_ = heap_.data();
    }
}

// A copy always lives in ordinary memory.
void Surface::CopyPixels(const Surface& other) {
    width_ = other.width_;
    height_ = other.height_;
    memory_.reset();
    allocator_ = nullptr;
    heap_.assign(other.data_, other.data_ + static_cast<std::size_t>(width_) *
                                                static_cast<std::size_t>(height_));
    data_ = heap_.data();
}

Surface::Surface(const Surface& other) : version_(++lastVersion) {
    CopyPixels(other);
}

Surface& Surface::operator=(const Surface& other) {
    if (this != &other) CopyPixels(other);
    Touch();
    return *this;
}

Surface::Surface(Surface&& other) noexcept
    : width_(other.width_), height_(other.height_), heap_(std::move(other.heap_)),
      memory_(std::move(other.memory_)), allocator_(std::move(other.allocator_)),
      data_(other.data_), version_(++lastVersion) {
    other.width_ = other.height_ = 0;
    other.data_ = nullptr;
    other.Touch();
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    heap_ = std::move(other.heap_);
    memory_ = std::move(other.memory_);
    allocator_ = std::move(other.allocator_);
    data_ = other.data_;
    other.width_ = other.height_ = 0;
    other.data_ = nullptr;
    other.Touch();
    Touch();
    return *this;
}

void Surface::Resize(std::int32_t width, std::int32_t height, Color fill) {
    Surface next(width, height, fill, allocator_);
    const std::int32_t w = std::min(width_, next.width_);
    const std::int32_t h = std::min(height_, next.height_);
    for (std::int32_t y = 0; y < h; ++y)
        std::memcpy(next.Row(y), Row(y), sizeof(std::uint32_t) * w);
    *this = std::move(next);
}

namespace {

// The raster operations, one line each: the code and what the operation makes
// of a source pixel s and a destination pixel d. Every path that combines
// pixels takes its formula from here and runs a loop of its own for each line,
// so that a new operation is one more line.
struct RasterOp {
    CopyMode code;
    std::uint32_t (*apply)(std::uint32_t s, std::uint32_t d);
};
constexpr RasterOp kRasterOps[] = {
    {SRCCOPY, [](std::uint32_t s, std::uint32_t) { return s; }},
    {NOTSRCERASE, [](std::uint32_t s, std::uint32_t d) { return ~(s | d) & kRgb; }},
    {SRCAND, [](std::uint32_t s, std::uint32_t d) { return s & d; }},
    {SRCINVERT, [](std::uint32_t s, std::uint32_t d) { return s ^ d; }},
};

// A line of the table picked at compile time, so that its formula is inlined
// into the loop that calls it.
template <std::size_t I> struct Rop {
    static constexpr std::uint32_t Apply(std::uint32_t s, std::uint32_t d) {
        return kRasterOps[I].apply(s, d);
    }
};

constexpr std::size_t IndexOf(CopyMode code) {
    std::size_t i = 0;
    while (kRasterOps[i].code != code)
        ++i;
    return i;
}

// The plain copy: what an unknown code does, and the one operation that never
// reads the destination, which lets its loops be whole-row copies.
using Copy = Rop<IndexOf(SRCCOPY)>;
template <class Op> constexpr bool kIsCopy = std::is_same_v<Op, Copy>;

// Calls f with the Rop whose code is mode, or with the plain copy for a code the
// table does not have.
template <class F, std::size_t I = 0> decltype(auto) WithRop(CopyMode mode, F&& f) {
    if constexpr (I == std::size(kRasterOps)) {
        return f(Copy{});
    } else {
        if (mode == kRasterOps[I].code) return f(Rop<I>{});
        return WithRop<F, I + 1>(mode, std::forward<F>(f));
    }
}

} // namespace

std::uint32_t ApplyRop(CopyMode mode, std::uint32_t src, std::uint32_t dst) {
    return WithRop(mode, [&](auto op) { return decltype(op)::Apply(src, dst); });
}

FW_VECTOR_CLONES void FillSurface(Surface& s, const Rect& r, Color c) {
    const Rect clip = Intersect(r, s.Bounds());
    if (clip.Empty()) return;
    const std::uint32_t v = c & kRgb;
    const auto bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(clip.Width());
    for (std::int32_t y = clip.Top; y < clip.Bottom; ++y) {
        // Black, the colour the saver fills with every tick, is all zero bytes:
        // memset fills whole cache lines without reading them first.
        if (v == 0)
            std::memset(s.Row(y) + clip.Left, 0, bytes);
        else
            std::fill_n(s.Row(y) + clip.Left, clip.Width(), v);
    }
}

namespace {

// One loop per operation, so that each inner loop is a plain vectorisable pass.
template <class Op>
void Blit(Surface& dst, const Surface& src, const Rect& to, std::int32_t sx, std::int32_t sy) {
    const std::int32_t w = to.Width();
    for (std::int32_t y = 0; y < to.Height(); ++y) {
        std::uint32_t* __restrict d = dst.Row(to.Top + y) + to.Left;
        const std::uint32_t* __restrict s = src.Row(sy + y) + sx;
        if constexpr (kIsCopy<Op>) {
            std::memcpy(d, s, sizeof(std::uint32_t) * static_cast<std::size_t>(w));
        } else {
            for (std::int32_t x = 0; x < w; ++x)
                d[x] = Op::Apply(s[x], d[x]);
        }
    }
}

} // namespace

CopyPlace PlaceCopy(const Surface& dst, std::int32_t dstLeft, std::int32_t dstTop,
                    const Surface& src, const Rect& from) {
    const Rect source = Intersect(from, src.Bounds());
    if (source.Empty()) return {};
    const std::int32_t dx = dstLeft - from.Left;
    const std::int32_t dy = dstTop - from.Top;
    const Rect to = Intersect(
        {source.Left + dx, source.Top + dy, source.Right + dx, source.Bottom + dy}, dst.Bounds());
    if (to.Empty()) return {};
    return {to, to.Left - dx, to.Top - dy};
}

// The raster operations are the hot loops of the saver: where the processor has
// wider vectors, the loader picks a copy of them compiled for those.
FW_VECTOR_CLONES Rect CopySurface(Surface& dst, std::int32_t dstLeft, std::int32_t dstTop,
                                  const Surface& src, const Rect& from, CopyMode mode) {
    const CopyPlace p = PlaceCopy(dst, dstLeft, dstTop, src, from);
    if (p.to.Empty()) return {};
    WithRop(mode, [&](auto op) { Blit<decltype(op)>(dst, src, p.to, p.sx, p.sy); });
    return p.to;
}

// One row of an operation; under(d, x) is the destination pixel it reads.
template <class Under>
inline void OperateRow(CopyMode mode, std::uint32_t* __restrict d,
                       const std::uint32_t* __restrict s, std::int32_t n, Under under) {
    WithRop(mode, [&](auto op) {
        using Op = decltype(op);
        if constexpr (kIsCopy<Op>) {
            std::memcpy(d, s, sizeof(std::uint32_t) * static_cast<std::size_t>(n));
        } else {
            for (std::int32_t x = 0; x < n; ++x)
                d[x] = Op::Apply(s[x], under(d, x));
        }
    });
}

FW_VECTOR_CLONES void CopyRow(CopyMode mode, std::uint32_t* __restrict d,
                              const std::uint32_t* __restrict s, std::int32_t n) {
    OperateRow(mode, d, s, n, [](const std::uint32_t* row, std::int32_t x) { return row[x]; });
}

FW_VECTOR_CLONES void CopyRowOnto(CopyMode mode, std::uint32_t* __restrict d,
                                  const std::uint32_t* __restrict s, std::int32_t n, Color under) {
    const std::uint32_t u = under & kRgb;
    OperateRow(mode, d, s, n, [u](const std::uint32_t*, std::int32_t) { return u; });
}

} // namespace fw
