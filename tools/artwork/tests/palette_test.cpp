/*
 * Checks the contents of the two fixed palettes and the nearest-colour search over them. The logo
 * palette is compared entry by entry with a formula on the index bits, the icon palette by its
 * first 16 colours and the rules its ramps follow. The search tests use the logo palette, with and
 * without a limited set of indices.
 */
#include "palette.h"

#include <gtest/gtest.h>

namespace artwork {
namespace {

TEST(LogoPalette, IsTheEightEightFourCube) {
    const Palette pal = LogoPalette();
    const int l8[8] = {0x00, 0x24, 0x49, 0x6D, 0x92, 0xB6, 0xDB, 0xFF};
    const int l4[4] = {0x00, 0x55, 0xAA, 0xFF};
    for (int i = 0; i < 256; ++i) {
        // The index holds three bits of red, three of green and two of blue: 0xE0 is 7, 0, 0 and
        // gives pure red.
        EXPECT_EQ(pal[static_cast<std::size_t>(i)].r, l8[i >> 5]) << i;
        EXPECT_EQ(pal[static_cast<std::size_t>(i)].g, l8[(i >> 2) & 7]) << i;
        EXPECT_EQ(pal[static_cast<std::size_t>(i)].b, l4[i & 3]) << i;
    }
    EXPECT_EQ(pal[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(pal[255], (Rgb{255, 255, 255}));
    EXPECT_EQ(pal[0xE0], (Rgb{255, 0, 0}));
}

TEST(IconPalette, StartsWithTheVgaColours) {
    const Palette pal = IconPalette();
    const Rgb vga[16] = {{0, 0, 0},          {0x80, 0, 0},    {0, 0x80, 0},    {0x80, 0x80, 0},
                         {0, 0, 0x80},       {0x80, 0, 0x80}, {0, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
                         {0x80, 0x80, 0x80}, {0xFF, 0, 0},    {0, 0xFF, 0},    {0xFF, 0xFF, 0},
                         {0, 0, 0xFF},       {0xFF, 0, 0xFF}, {0, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(pal[i], vga[i]) << i;
    // The ramps: greys, reds and pinks in rising order.
    for (std::size_t k = 17; k < 96; ++k) {
        EXPECT_EQ(pal[k].r, pal[k].g);
        EXPECT_EQ(pal[k].g, pal[k].b);
        // The loop starts at 17 because entry 16 would be compared with white at 15, which no grey
        // can exceed.
        EXPECT_GT(pal[k].r, pal[k - 1].r);
    }
    for (std::size_t k = 96; k < 176; ++k)
        EXPECT_EQ(pal[k].g, 0) << k;
    for (std::size_t k = 176; k < 256; ++k)
        EXPECT_EQ(pal[k].r, 255) << k;
}

TEST(NearestIndex, FindsExactEntriesAndRespectsTheAllowedSet) {
    const Palette pal = LogoPalette();
    for (int i = 0; i < 256; ++i) {
        const Rgb& c = pal[static_cast<std::size_t>(i)];
        // An exact match identifies its index only because all 256 colours of the cube differ.
        EXPECT_EQ(NearestIndex(pal, c.r, c.g, c.b), i);
    }
    EXPECT_EQ(NearestIndex(pal, 250, 10, 5), 0xE0);
    std::bitset<256> allowed;
    allowed.set(0);
    allowed.set(255);
    // With only black and white allowed, the red is nearer to black: the squared distances are
    // 62625 and 122550.
    EXPECT_EQ(NearestIndex(pal, 250, 10, 5, &allowed), 0);
    EXPECT_EQ(NearestIndex(pal, 200, 200, 200, &allowed), 255);
}

} // namespace
} // namespace artwork
