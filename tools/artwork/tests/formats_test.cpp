/*
 * Encodes small synthetic images as DIB, ICO and JPEG bytes and checks the results against fixed
 * sizes, offsets and values. The DIB and ICO tests read header fields back with Le16 and Le32,
 * while the JPEG tests pass the bytes to ExpectBaselineJfif or decode them with libjpeg and look
 * at the pixels. RampPalette and TestCard supply inputs whose channels differ, so a swapped
 * channel order shows up.
 */
#include "formats.h"
#include "jpeg_checks.h"
#include "palette.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace artwork {
namespace {

// Entry 7 is red 7, green 248 and blue 3; the three values differ, so the colour table test can
// tell their order.
Palette RampPalette() {
    Palette pal{};
    for (int i = 0; i < 256; ++i) {
        pal[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                            static_cast<std::uint8_t>(255 - i),
                                            static_cast<std::uint8_t>(i / 2)};
    }
    return pal;
}

TEST(Dib, HeaderPaletteAndBottomUpPaddedRows) {
    IndexedImage img(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            img.At(x, y) = static_cast<std::uint8_t>(10 * y + x + 1);
    }
    const Bytes b = EncodeDib8(img, RampPalette());
    // A 5-pixel row is padded to 8 bytes, giving 40 + 1024 + 24 = 1088 in all. A wrong size ends
    // the test here, because the indexing and iterators below depend on it.
    ASSERT_EQ(b.size(), 40u + 1024u + 8u * 3u);
    EXPECT_EQ(Le32(b, 0), 40u);
    EXPECT_EQ(Le32(b, 4), 5u);
    EXPECT_EQ(Le32(b, 8), 3u);
    EXPECT_EQ(Le16(b, 12), 1u);
    EXPECT_EQ(Le16(b, 14), 8u);
    EXPECT_EQ(Le32(b, 16), 0u);
    EXPECT_EQ(Le32(b, 20), 24u);
    for (std::size_t at = 24; at < 40; at += 4)
        EXPECT_EQ(Le32(b, at), 0u) << at;
    // Colour table entries are blue, green, red, 0.
    EXPECT_EQ(b[40 + 4 * 7 + 0], 3);
    EXPECT_EQ(b[40 + 4 * 7 + 1], 248);
    EXPECT_EQ(b[40 + 4 * 7 + 2], 7);
    EXPECT_EQ(b[40 + 4 * 7 + 3], 0);
    // First stored row is the bottom one; rows padded with zeros to 8 bytes.
    const Bytes firstRow(b.begin() + 1064, b.begin() + 1072);
    EXPECT_EQ(firstRow, (Bytes{21, 22, 23, 24, 25, 0, 0, 0}));
    const Bytes lastRow(b.begin() + 1080, b.begin() + 1088);
    EXPECT_EQ(lastRow, (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
}

TEST(Ico, LayoutOfAOneImageIcon) {
    IndexedImage img(32, 32);
    img.At(0, 0) = 9;   // top left
    img.At(31, 31) = 7; // bottom right
    const Palette pal = IconPalette();
    const Bytes b = EncodeIco8(img, pal);
    // 6 bytes of directory header, 16 of entry, 40 of bitmap header, 1024 of colours, 1024 of
    // pixels and 128 of mask.
    ASSERT_EQ(b.size(), 2238u);
    EXPECT_EQ(Le16(b, 0), 0u);
    EXPECT_EQ(Le16(b, 2), 1u);
    EXPECT_EQ(Le16(b, 4), 1u);
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    // The colour count has only one byte, so 256 colours are written as 0.
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(b[9], 0);
    EXPECT_EQ(Le16(b, 10), 1u);
    EXPECT_EQ(Le16(b, 12), 8u);
    EXPECT_EQ(Le32(b, 14), 2216u);
    EXPECT_EQ(Le32(b, 18), 22u);
    const std::size_t h = 22;
    EXPECT_EQ(Le32(b, h + 0), 40u);
    EXPECT_EQ(Le32(b, h + 4), 32u);
    // Twice the image height, because the colour rows and the mask rows are counted together.
    EXPECT_EQ(Le32(b, h + 8), 64u);
    EXPECT_EQ(Le16(b, h + 12), 1u);
    EXPECT_EQ(Le16(b, h + 14), 8u);
    EXPECT_EQ(Le32(b, h + 16), 0u);
    // 1024 pixel bytes plus 32 mask rows of 4 bytes each.
    EXPECT_EQ(Le32(b, h + 20), 1152u);
    for (std::size_t at = 24; at < 40; at += 4)
        EXPECT_EQ(Le32(b, h + at), 0u) << at;
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(b[h + 40 + 4 * i + 0], pal[i].b);
        EXPECT_EQ(b[h + 40 + 4 * i + 1], pal[i].g);
        EXPECT_EQ(b[h + 40 + 4 * i + 2], pal[i].r);
        EXPECT_EQ(b[h + 40 + 4 * i + 3], 0);
    }
    const std::size_t pixels = h + 40 + 1024;
    EXPECT_EQ(b[pixels + 31], 7);          // bottom row first: bottom right
    EXPECT_EQ(b[pixels + 31 * 32 + 0], 9); // last stored row: top left
    for (std::size_t i = pixels + 1024; i < b.size(); ++i)
        EXPECT_EQ(b[i], 0) << "mask byte " << i;
}

RgbImage TestCard(int w, int h) {
    RgbImage img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.Pixel(x, y);
            // Dividing by w - 1 takes the last column to exactly 255. Both w and h must be at
            // least 2, or these lines divide by zero.
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = static_cast<std::uint8_t>(x < w / 2 ? 40 : 200);
        }
    }
    return img;
}

class JpegQuality : public ::testing::TestWithParam<int> {};

TEST_P(JpegQuality, IsBaselineJfifWithStandardTables) {
    // Neither 37 nor 21 is a multiple of 16, so the encoder must fill out partial blocks while the
    // header keeps the true size.
    const Bytes b = EncodeJpeg(TestCard(37, 21), GetParam());
    test::ExpectBaselineJfif(b, 37, 21, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Qualities, JpegQuality, ::testing::Values(68, 75, 90));

TEST(Jpeg, DecodesBackToTheInput) {
    const RgbImage in = TestCard(48, 32);
    const RgbImage out = test::DecodeJpeg(EncodeJpeg(in, 90));
    ASSERT_EQ(out.width, 48);
    ASSERT_EQ(out.height, 32);
    long long err = 0;
    for (std::size_t i = 0; i < in.px.size(); ++i) {
        err += std::abs(static_cast<int>(in.px[i]) - static_cast<int>(out.px[i]));
    }
    // Mean error of a few levels at most; a swapped channel or row order would be far off.
    EXPECT_LT(static_cast<double>(err) / static_cast<double>(in.px.size()), 6.0);
}

TEST(Jpeg, GreyInputStaysExactlyGrey) {
    RgbImage img(24, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            std::uint8_t* p = img.Pixel(x, y);
            // The largest value is 23 * 10 + 15 = 245, so the ramp does not wrap round.
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(x * 10 + y);
        }
    }
    const RgbImage out = test::DecodeJpeg(EncodeJpeg(img, 75));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            const std::uint8_t* p = out.Pixel(x, y);
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
        }
    }
}

TEST(Jpeg, SameInputSameBytes) {
    const RgbImage img = TestCard(40, 24);
    EXPECT_EQ(EncodeJpeg(img, 75), EncodeJpeg(img, 75));
}

} // namespace
} // namespace artwork
