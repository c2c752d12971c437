// The two 256-colour palettes: the logo's 8-8-4 colour cube and the icon's palette.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace artwork {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

using Palette = std::array<Rgb, 256>;

// Entry i: red level i >> 5 of 8, green level (i >> 2) & 7 of 8, blue level i & 3 of 4.
Palette LogoPalette();

// The 16 VGA colours at 0..15, then ramps for antialiasing white and red on black:
// 80 greys, 80 reds (black to red) and 80 pinks (red to white).
Palette IconPalette();

// Index of the entry nearest to (r, g, b) in squared RGB distance; ties go to the lower index.
// With `allowed`, only entries whose bit is set are considered.
int NearestIndex(const Palette& pal, int r, int g, int b,
                 const std::bitset<256>* allowed = nullptr);

} // namespace artwork
