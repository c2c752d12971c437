#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace fw {

struct Point {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Left, top inclusive; right, bottom exclusive.
struct Rect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
           std::min(a.Bottom, b.Bottom)};
    if (r.Empty()) return {};
    return r;
}

inline bool Intersects(const Rect& a, const Rect& b) {
    return !Intersect(a, b).Empty();
}

// The parts of a outside b, as at most four rectangles: the bands above and below b
// as wide as a, then those left and right of b between them.
inline std::vector<Rect> Subtract(const Rect& a, const Rect& b) {
    if (a.Empty()) return {};
    const Rect in = Intersect(a, b);
    if (in.Empty()) return {a};
    std::vector<Rect> out;
    const auto add = [&](Rect r) {
        if (!r.Empty()) out.push_back(r);
    };
    add({a.Left, a.Top, a.Right, in.Top});
    add({a.Left, in.Bottom, a.Right, a.Bottom});
    add({a.Left, in.Top, in.Left, in.Bottom});
    add({in.Right, in.Top, a.Right, in.Bottom});
    return out;
}

inline Rect Bounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    return {left, top, left + width, top + height};
}

// Colours are 0x00RRGGBB.
using Color = std::uint32_t;
inline constexpr Color clBlack = 0x000000;
inline constexpr Color clWhite = 0xFFFFFF;
// System colours carry a marker in the top byte; the backend says what they are.
inline constexpr Color clSystemColor = 0xFF000000;
inline constexpr Color clBtnFace = clSystemColor | 15;
// No colour at all; a window of this colour is erased with black.
inline constexpr Color clNone = 0x1FFFFFFF;

} // namespace fw
