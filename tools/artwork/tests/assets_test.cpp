// Checks the committed files in assets/ against what the program expects of them.
#include "formats.h"
#include "icon.h"
#include "jpeg_checks.h"
#include "palette.h"
#include "test_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <string>

namespace artwork {
namespace {

const std::filesystem::path kAssets(ARTWORK_ASSETS_DIR);

struct Dib {
    int width = 0;
    int height = 0;
    Palette pal{};
    IndexedImage img; // top row first
};

Dib ReadLogo() {
    const Bytes b = ReadFile(kAssets / "texty.dib");
    Dib d;
    d.width = static_cast<int>(Le32(b, 4));
    d.height = static_cast<int>(Le32(b, 8));
    for (std::size_t i = 0; i < 256; ++i)
        d.pal[i] = {b[40 + 4 * i + 2], b[40 + 4 * i + 1], b[40 + 4 * i]};
    d.img = IndexedImage(d.width, d.height);
    const std::size_t stride = (static_cast<std::size_t>(d.width) + 3) & ~std::size_t(3);
    for (int y = 0; y < d.height; ++y) {
        const std::size_t row = 1064 + static_cast<std::size_t>(d.height - 1 - y) * stride;
        for (int x = 0; x < d.width; ++x)
            d.img.At(x, y) = b.at(row + static_cast<std::size_t>(x));
    }
    return d;
}

TEST(LogoAsset, HeaderAndSize) {
    const Bytes b = ReadFile(kAssets / "texty.dib");
    ASSERT_EQ(b.size(), 74840u);
    EXPECT_EQ(Le32(b, 0), 40u);
    EXPECT_EQ(Le32(b, 4), 693u);
    EXPECT_EQ(Le32(b, 8), 106u);
    EXPECT_EQ(Le16(b, 12), 1u);
    EXPECT_EQ(Le16(b, 14), 8u);
    EXPECT_EQ(Le32(b, 16), 0u);
    EXPECT_EQ(Le32(b, 20), 73776u);
    for (std::size_t at = 24; at < 40; at += 4)
        EXPECT_EQ(Le32(b, at), 0u) << at;
    const Palette pal = LogoPalette();
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(b[40 + 4 * i], pal[i].b);
        EXPECT_EQ(b[40 + 4 * i + 1], pal[i].g);
        EXPECT_EQ(b[40 + 4 * i + 2], pal[i].r);
        EXPECT_EQ(b[40 + 4 * i + 3], 0);
    }
    // Row padding is zero.
    for (std::size_t row = 0; row < 106; ++row) {
        for (std::size_t k = 693; k < 696; ++k)
            EXPECT_EQ(b[1064 + row * 696 + k], 0);
    }
}

TEST(LogoAsset, WhiteFrameAroundBlackField) {
    const Dib d = ReadLogo();
    for (int x = 0; x < d.width; ++x) {
        EXPECT_EQ(d.img.At(x, 0), 255);
        EXPECT_EQ(d.img.At(x, d.height - 1), 255);
    }
    for (int y = 0; y < d.height; ++y) {
        EXPECT_EQ(d.img.At(0, y), 255);
        EXPECT_EQ(d.img.At(d.width - 1, y), 255);
    }
    // Above the lettering and below the shadow: only black.
    for (int x = 1; x < d.width - 1; ++x) {
        for (int y = 1; y < 8; ++y)
            EXPECT_EQ(d.img.At(x, y), 0) << x << "," << y;
        for (int y = 96; y < d.height - 1; ++y)
            EXPECT_EQ(d.img.At(x, y), 0) << x << "," << y;
    }
}

bool IsWhitish(const Rgb& c) {
    return c.r >= 0xDB && c.g >= 0xDB && c.b >= 0xAA;
}
bool IsRed(const Rgb& c) {
    return c.r >= 0x92 && c.g <= 0x24 && c.b <= 0x55;
}

TEST(LogoAsset, WhiteLetteringWithRedLowerRightEdge) {
    const Dib d = ReadLogo();
    int firstWhite = -1, lastWhite = -1, minX = d.width, maxX = -1;
    int redBelowRight = 0, redAboveLeft = 0;
    for (int y = 1; y < d.height - 1; ++y) {
        for (int x = 1; x < d.width - 1; ++x) {
            if (!IsWhitish(d.pal[d.img.At(x, y)])) continue;
            if (firstWhite < 0) firstWhite = y;
            lastWhite = y;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            // The first pixel that is not white along each diagonal.
            auto firstOther = [&](int dx, int dy) {
                int k = 1;
                while (IsWhitish(d.pal[d.img.At(x + k * dx, y + k * dy)]))
                    ++k;
                return d.pal[d.img.At(x + k * dx, y + k * dy)];
            };
            if (IsRed(firstOther(1, 1))) ++redBelowRight;
            if (IsRed(firstOther(-1, -1))) ++redAboveLeft;
        }
    }
    // Round letters reach into row 8; the flat tops of the others start in row 9.
    EXPECT_GE(firstWhite, 8);
    EXPECT_LE(firstWhite, 9);
    EXPECT_GE(lastWhite, 58);
    EXPECT_LE(lastWhite, 65);
    EXPECT_LT(minX, 20); // the name spans nearly the whole width
    EXPECT_GT(maxX, d.width - 25);
    int row8 = 0;
    for (int x = 1; x < d.width - 1; ++x)
        row8 += d.img.At(x, 8) != 0;
    EXPECT_GT(row8, 20);
    EXPECT_GT(redBelowRight, 5000);
    EXPECT_LT(redAboveLeft * 20, redBelowRight); // the red edge is on the lower right only
}

TEST(LogoAsset, ShadowIsDarkAndEndsAtRow95) {
    const Dib d = ReadLogo();
    int lastShadow = -1;
    int shadowPixels = 0;
    for (int y = 66; y < 96; ++y) {
        for (int x = 1; x < d.width - 1; ++x) {
            const std::uint8_t i = d.img.At(x, y);
            if (i == 0) continue;
            const Rgb& c = d.pal[i];
            EXPECT_LE(c.r + c.g + c.b, 0x92 * 3)
                << "bright pixel in the shadow at " << x << "," << y;
            EXPECT_NE(i, 255);
            lastShadow = y;
            ++shadowPixels;
        }
    }
    EXPECT_EQ(lastShadow, 95);
    EXPECT_GT(shadowPixels, 3000);
}

TEST(LogoAsset, AntialiasedIntoAtMost75PaletteEntries) {
    const Dib d = ReadLogo();
    std::bitset<256> used;
    for (std::uint8_t i : d.img.px)
        used.set(i);
    EXPECT_GT(used.count(), 30u); // edges and shadow in many shades, not a few flat colours
    EXPECT_LE(used.count(), 75u);
}

TEST(IconAsset, OneOpaque32x32EightBitImage) {
    const Bytes b = ReadFile(kAssets / "mainicon.ico");
    // The file is what the icon encoder (whose layout formats_test pins down) makes of the
    // file's own pixels with the icon palette: one opaque 32 x 32 image of 8 bits, nothing
    // more. The pixels follow the directory (22 bytes), the image header (40) and the
    // palette (1024), bottom row first; the opaque mask (128) ends the file.
    constexpr std::size_t kPixels = 22 + 40 + 1024;
    ASSERT_EQ(b.size(), kPixels + 32 * 32 + 128);
    IndexedImage img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            img.At(x, y) = b[kPixels + static_cast<std::size_t>(31 - y) * 32 + x];
    const Palette pal = IconPalette();
    EXPECT_EQ(b, EncodeIco8(img, pal));
    // Black corners, a white face and a red edge.
    EXPECT_EQ(img.At(0, 31), 0);
    EXPECT_EQ(img.At(31, 0), 0);
    int white = 0, red = 0;
    for (const std::uint8_t i : img.px) {
        const Rgb& c = pal[i];
        if (c.r == 255 && c.g == 255 && c.b == 255) ++white;
        if (c.r >= 0x80 && c.g == 0 && c.b == 0) ++red;
    }
    EXPECT_GT(white, 200);
    EXPECT_GT(red, 60);
}

TEST(PngIcons, OpaqueSquaresAtEachSize) {
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        const auto path = kAssets / "icons" / ("brindlemoor-" + std::to_string(size) + ".png");
        QImage img;
        ASSERT_TRUE(img.load(QString::fromStdString(path.string())));
        EXPECT_EQ(img.width(), size);
        EXPECT_EQ(img.height(), size);
        EXPECT_FALSE(img.hasAlphaChannel());
        EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(size - 1, size - 1), qRgb(0, 0, 0));
        int white = 0, red = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb p = img.pixel(x, y);
                if (qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255) ++white;
                if (qRed(p) >= 128 && qGreen(p) == 0 && qBlue(p) == 0) ++red;
            }
        }
        EXPECT_GT(white, size * size / 8);
        EXPECT_GT(red, size); // at least a pixel-wide edge along the B
    }
}

TEST(JpegAssets, BaselineJfifAtTheirQualities) {
    {
        SCOPED_TRACE("photo.jpg");
        test::ExpectBaselineJfif(ReadFile(kAssets / "photo.jpg"), 691, 173, 75);
    }
    {
        SCOPED_TRACE("photo-small.jpg");
        test::ExpectBaselineJfif(ReadFile(kAssets / "photo-small.jpg"), 138, 34, 90);
    }
    {
        SCOPED_TRACE("logo-small.jpg");
        test::ExpectBaselineJfif(ReadFile(kAssets / "logo-small.jpg"), 139, 21, 68);
    }
}

TEST(JpegAssets, PhotoIsGreyExceptTheRedTitle) {
    const RgbImage photo = test::DecodeJpeg(ReadFile(kAssets / "photo.jpg"));
    ASSERT_EQ(photo.width, 691);
    ASSERT_EQ(photo.height, 173);
    // Chroma is sampled in 16 x 16 blocks; the title sits in rows 124-151, blocks 112-159.
    for (int y = 0; y < photo.height; ++y) {
        if (y >= 112 && y < 160) continue;
        for (int x = 0; x < photo.width; ++x) {
            const std::uint8_t* p = photo.Pixel(x, y);
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "colour at " << x << "," << y;
        }
    }
    int red = 0;
    for (int y = 124; y < 152; ++y) {
        for (int x = 0; x < photo.width; ++x) {
            const std::uint8_t* p = photo.Pixel(x, y);
            if (p[0] > p[1] + 100 && p[0] > p[2] + 100) ++red;
        }
    }
    EXPECT_GT(red, 2000);
    // It is a photograph: plenty of different tones, not flat fills.
    std::bitset<256> tones;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < photo.width; ++x)
            tones.set(photo.Pixel(x, y)[0]);
    }
    EXPECT_GT(tones.count(), 150u);
}

TEST(JpegAssets, PhotoHasDeepBlacksAndBrightHighlights) {
    // A print with its full range: black clothes, bright sky and lit skin, not a murky grey.
    const RgbImage photo = test::DecodeJpeg(ReadFile(kAssets / "photo.jpg"));
    int total = 0, dark = 0, bright = 0;
    for (int y = 0; y < photo.height; ++y) {
        if (y >= 112 && y < 160) continue; // the title
        for (int x = 0; x < photo.width; ++x) {
            const int v = photo.Pixel(x, y)[0];
            ++total;
            if (v <= 24) ++dark;
            if (v >= 230) ++bright;
        }
    }
    EXPECT_GT(dark, total / 25);
    EXPECT_GT(bright, total / 25);
}

// Mean absolute difference of luma, (r + 2g + b) / 4, which 4:2:0 chroma sampling leaves alone.
double MeanLumaDifference(const RgbImage& a, const RgbImage& b) {
    double sum = 0.0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.Pixel(x, y);
            const std::uint8_t* q = b.Pixel(x, y);
            const int la = p[0] + 2 * p[1] + p[2];
            const int lb = q[0] + 2 * q[1] + q[2];
            sum += std::abs(la - lb) / 4.0;
        }
    }
    return sum / (static_cast<double>(a.width) * a.height);
}

RgbImage ShiftedRight(const RgbImage& img) {
    RgbImage out = img;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 1; x < img.width; ++x) {
            std::copy_n(img.Pixel(x - 1, y), 3, out.Pixel(x, y));
        }
    }
    return out;
}

TEST(JpegAssets, SmallPhotoIsTheBigOneReduced) {
    const RgbImage big = test::DecodeJpeg(ReadFile(kAssets / "photo.jpg"));
    const RgbImage small = test::DecodeJpeg(ReadFile(kAssets / "photo-small.jpg"));
    ASSERT_EQ(small.width, 138);
    ASSERT_EQ(small.height, 34);
    const RgbImage reduced = AreaReduce(big, 138, 34);
    // JPEG loses a little; the same picture one pixel off differs by far more.
    EXPECT_LT(MeanLumaDifference(reduced, small), 5.0);
    EXPECT_GT(MeanLumaDifference(ShiftedRight(reduced), small), 10.0);
}

TEST(JpegAssets, SmallLogoIsTheLogoWithoutFrameReduced) {
    const Dib logo = ReadLogo();
    RgbImage inner(logo.width - 2, logo.height - 2);
    for (int y = 0; y < inner.height; ++y) {
        for (int x = 0; x < inner.width; ++x) {
            const Rgb& c = logo.pal[logo.img.At(x + 1, y + 1)];
            std::uint8_t* p = inner.Pixel(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    const RgbImage small = test::DecodeJpeg(ReadFile(kAssets / "logo-small.jpg"));
    ASSERT_EQ(small.width, 139);
    ASSERT_EQ(small.height, 21);
    const RgbImage reduced = AreaReduce(inner, 139, 21);
    EXPECT_LT(MeanLumaDifference(reduced, small), 12.0);
    EXPECT_GT(MeanLumaDifference(ShiftedRight(reduced), small), 25.0);
}

} // namespace
} // namespace artwork
