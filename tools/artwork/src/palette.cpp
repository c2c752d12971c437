/*
 * Computes both 256-entry palettes afresh on every call, from small level tables, and matches a
 * colour to an entry by scanning the whole table.
 */
#include "palette.h"

#include <limits>

namespace artwork {

namespace {

constexpr std::uint8_t kLevels8[8] = {0x00, 0x24, 0x49, 0x6D, 0x92, 0xB6, 0xDB, 0xFF};
constexpr std::uint8_t kLevels4[4] = {0x00, 0x55, 0xAA, 0xFF};

constexpr std::uint32_t kVga[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Rounds k/81 of full scale; k = 1 gives 3 and k = 80 gives 252, so the ramps never duplicate pure
// black or full intensity.
std::uint8_t RampLevel(int k) {
    return static_cast<std::uint8_t>((k * 255 + 40) / 81);
}

} // namespace

Palette LogoPalette() {
    Palette pal{};
    for (int i = 0; i < 256; ++i) {
        // Index 0 must stay black and 255 white: the logo code writes 255 for its frame and never
        // drops either entry.
        pal[static_cast<std::size_t>(i)] = {kLevels8[i >> 5], kLevels8[(i >> 2) & 7],
                                            kLevels4[i & 3]};
    }
    return pal;
}

Palette IconPalette() {
    Palette pal{};
    for (int i = 0; i < 16; ++i) {
        std::uint32_t c = kVga[i];
        pal[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(c >> 16),
                                            static_cast<std::uint8_t>(c >> 8),
                                            static_cast<std::uint8_t>(c)};
    }
    // The ramps fill 16-95, 96-175 and 176-255, leaving no entry unset.
    for (int k = 1; k <= 80; ++k) {
        std::uint8_t v = RampLevel(k);
        pal[static_cast<std::size_t>(15 + k)] = {v, v, v};
        pal[static_cast<std::size_t>(95 + k)] = {v, 0, 0};
        pal[static_cast<std::size_t>(175 + k)] = {255, v, v};
    }
    return pal;
}

// Returns -1 if `allowed` has no bit set, so callers that index with the result must keep at least
// one.
int NearestIndex(const Palette& pal, int r, int g, int b, const std::bitset<256>* allowed) {
    int best = -1;
    int bestDist = std::numeric_limits<int>::max();
    for (int i = 0; i < 256; ++i) {
        if (allowed && !allowed->test(static_cast<std::size_t>(i))) continue;
        const Rgb& c = pal[static_cast<std::size_t>(i)];
        int dr = r - c.r;
        int dg = g - c.g;
        int db = b - c.b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

} // namespace artwork
