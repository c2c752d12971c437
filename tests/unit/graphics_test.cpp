#include "framework/bitmap.h"
#include "framework/exceptions.h"
#include "framework/image.h"
#include "framework/jpegimage.h"
#include "framework/picture.h"
#include "framework/surface.h"
#include "testapp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

// --- Raster operations -------------------------------------------------------

struct Operation {
    const char* name;
    fw::CopyMode mode;
};
void PrintTo(const Operation& o, std::ostream* os) {
    *os << o.name;
}

// What one operation makes of one source pixel over one destination pixel.
struct RopCase {
    Operation op;
    std::uint32_t src, dst, want;
};

std::string Hex(std::uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(v));
    return text;
}
std::string RowName(const RopCase& c) {
    return std::string(c.op.name) + "_" + Hex(c.src) + "_on_" + Hex(c.dst);
}
void PrintTo(const RopCase& c, std::ostream* os) {
    *os << RowName(c) << " -> " << Hex(c.want);
}

// Not a code the platform gives any operation.
constexpr fw::CopyMode kUnknownCode = 0;

const RopCase kRopCases[] = {
    {{"SRCCOPY", fw::SRCCOPY}, 0xFFFFFF, 0x000000, 0xFFFFFF},
    {{"SRCCOPY", fw::SRCCOPY}, 0x000000, 0x000000, 0x000000},
    {{"SRCCOPY", fw::SRCCOPY}, 0x000000, 0x123456, 0x000000},
    {{"SRCCOPY", fw::SRCCOPY}, 0xFFFFFF, 0x123456, 0xFFFFFF},
    {{"SRCCOPY", fw::SRCCOPY}, 0xF0F00F, 0x0FF0F0, 0xF0F00F},
    {{"SRCCOPY", fw::SRCCOPY}, 0xB61C00, 0x808080, 0xB61C00},
    // Only the 24 colour bits are inverted: the top byte stays clear.
    {{"NOTSRCERASE", fw::NOTSRCERASE}, 0xFFFFFF, 0x000000, 0x000000},
    {{"NOTSRCERASE", fw::NOTSRCERASE}, 0x000000, 0x000000, 0xFFFFFF},
    {{"NOTSRCERASE", fw::NOTSRCERASE}, 0x000000, 0x123456, 0xEDCBA9},
    {{"NOTSRCERASE", fw::NOTSRCERASE}, 0xFFFFFF, 0x123456, 0x000000},
    {{"NOTSRCERASE", fw::NOTSRCERASE}, 0xF0F00F, 0x0FF0F0, 0x000F00},
    {{"NOTSRCERASE", fw::NOTSRCERASE}, 0xB61C00, 0x808080, 0x49637F},
    {{"SRCAND", fw::SRCAND}, 0xFFFFFF, 0x000000, 0x000000},
    {{"SRCAND", fw::SRCAND}, 0x000000, 0x000000, 0x000000},
    {{"SRCAND", fw::SRCAND}, 0x000000, 0x123456, 0x000000},
    {{"SRCAND", fw::SRCAND}, 0xFFFFFF, 0x123456, 0x123456},
    {{"SRCAND", fw::SRCAND}, 0xF0F00F, 0x0FF0F0, 0x00F000},
    {{"SRCAND", fw::SRCAND}, 0xB61C00, 0x808080, 0x800000},
    {{"SRCINVERT", fw::SRCINVERT}, 0xFFFFFF, 0x000000, 0xFFFFFF},
    {{"SRCINVERT", fw::SRCINVERT}, 0x000000, 0x000000, 0x000000},
    {{"SRCINVERT", fw::SRCINVERT}, 0x000000, 0x123456, 0x123456},
    {{"SRCINVERT", fw::SRCINVERT}, 0xFFFFFF, 0x123456, 0xEDCBA9},
    {{"SRCINVERT", fw::SRCINVERT}, 0xF0F00F, 0x0FF0F0, 0xFF00FF},
    {{"SRCINVERT", fw::SRCINVERT}, 0xB61C00, 0x808080, 0x369C80},
    // A code nothing knows copies, as it always has.
    {{"Unknown", kUnknownCode}, 0x000000, 0x123456, 0x000000},
    {{"Unknown", kUnknownCode}, 0xFFFFFF, 0x123456, 0xFFFFFF},
    {{"Unknown", kUnknownCode}, 0xB61C00, 0x808080, 0xB61C00},
};

// Every operation the table has rows for, once each.
std::vector<Operation> Operations() {
    std::vector<Operation> ops;
    for (const RopCase& c : kRopCases) {
        const bool seen = std::any_of(ops.begin(), ops.end(),
                                      [&](const Operation& o) { return o.mode == c.op.mode; });
        if (!seen) ops.push_back(c.op);
    }
    return ops;
}

class RasterOps : public testing::TestWithParam<RopCase> {};

TEST_P(RasterOps, OnePixel) {
    const RopCase& c = GetParam();
    EXPECT_EQ(fw::ApplyRop(c.op.mode, c.src, c.dst), c.want);
}

// Through the block copies, on rows wide enough for the vectorised loops and
// with a tail that is not a whole vector.
TEST_P(RasterOps, EveryPixelOfABlockCopy) {
    const RopCase& c = GetParam();
    const fw::Surface src(37, 3, c.src);
    fw::Surface plain(37, 3, c.dst), tracked(37, 3, c.dst);
    EXPECT_EQ(fw::CopySurface(plain, 0, 0, src, src.Bounds(), c.op.mode), plain.Bounds());
    const fw::Rect changed = fw::CopyChanged(tracked, 0, 0, src, src.Bounds(), c.op.mode);
    EXPECT_EQ(changed, c.want == c.dst ? fw::Rect{} : tracked.Bounds());
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 37; ++x) {
            ASSERT_EQ(plain.Pixel(x, y), c.want) << x << "," << y;
            ASSERT_EQ(tracked.Pixel(x, y), c.want) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Table, RasterOps, testing::ValuesIn(kRopCases),
                         [](const auto& info) { return RowName(info.param); });

// A copy done one pixel at a time, the slow and obvious way.
void ReferenceCopy(fw::Surface& dst, std::int32_t dl, std::int32_t dt, const fw::Surface& src,
                   const fw::Rect& from, fw::CopyMode mode) {
    for (std::int32_t y = from.Top; y < from.Bottom; ++y)
        for (std::int32_t x = from.Left; x < from.Right; ++x) {
            const std::int32_t tx = dl + x - from.Left, ty = dt + y - from.Top;
            if (x < 0 || y < 0 || x >= src.Width() || y >= src.Height()) continue;
            if (tx < 0 || ty < 0 || tx >= dst.Width() || ty >= dst.Height()) continue;
            dst.SetPixel(tx, ty, fw::ApplyRop(mode, src.Pixel(x, y), dst.Pixel(tx, ty)));
        }
}

struct ClipCase {
    const char* name;
    std::int32_t left, top;
};
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

class Clipping : public testing::TestWithParam<ClipCase> {};

TEST_P(Clipping, CopiesOnlyWhatLandsOnTheDestination) {
    fw::Surface src(5, 4);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 5; ++x)
            src.SetPixel(x, y, static_cast<std::uint32_t>(0x010203 * (1 + x + 5 * y)));
    for (fw::CopyMode mode : {fw::SRCCOPY, fw::SRCINVERT, fw::NOTSRCERASE}) {
        fw::Surface got(9, 7, 0x404040), want(9, 7, 0x404040);
        const fw::Rect wrote =
            fw::CopySurface(got, GetParam().left, GetParam().top, src, src.Bounds(), mode);
        ReferenceCopy(want, GetParam().left, GetParam().top, src, src.Bounds(), mode);
        for (std::int32_t y = 0; y < 7; ++y)
            for (std::int32_t x = 0; x < 9; ++x)
                ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << x << "," << y;
        EXPECT_EQ(wrote,
                  fw::Intersect(fw::Bounds(GetParam().left, GetParam().top, 5, 4), got.Bounds()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, Clipping,
    testing::Values(ClipCase{"Inside", 2, 1}, ClipCase{"OffLeft", -2, 1}, ClipCase{"OffTop", 3, -1},
                    ClipCase{"OffRight", 7, 2}, ClipCase{"OffBottom", 3, 5},
                    ClipCase{"OffTopLeft", -3, -2}, ClipCase{"OffBottomRight", 6, 5},
                    ClipCase{"WhollyLeft", -5, 0}, ClipCase{"WhollyBelow", 0, 7},
                    ClipCase{"FarAway", 1000, -1000}),
    [](const auto& info) { return info.param.name; });

TEST(Surface, SourceRectangleIsClippedToTheSource) {
    fw::Surface src(4, 4, 0xFFFFFF), dst(10, 10);
    const fw::Rect wrote = fw::CopySurface(dst, 5, 5, src, {-1, -1, 3, 3}, fw::SRCCOPY);
    EXPECT_EQ(wrote, (fw::Rect{6, 6, 9, 9}));
    EXPECT_EQ(dst.Pixel(5, 5), 0u);
    EXPECT_EQ(dst.Pixel(6, 6), 0xFFFFFFu);
}

TEST(Canvas, RecordsOnlyWhatChangedOnAFormCanvas) {
    fw::Surface s(100, 50);
    std::vector<fw::Rect> dirty;
    fw::Canvas c(s, &dirty);
    c.Brush.Color = 0x00FF00;
    c.FillRect({-10, -10, 5, 5});
    c.Brush.Color = 0x000000;
    c.FillRect({20, 20, 30, 30}); // black on black changes nothing
    fw::Bitmap b;
    b.GetSurface() = fw::Surface(20, 20, 0x000000);
    b.GetSurface().SetPixel(3, 4, 0xFFFFFF);
    c.CopyMode = fw::SRCINVERT;
    c.CopyRect({90, 40, 110, 60}, b.Canvas(), {0, 0, 20, 20}); // only one pixel differs
    c.CopyMode = fw::SRCAND;
    c.CopyRect({0, 10, 20, 30}, b.Canvas(), {0, 0, 20, 20}); // AND onto black changes nothing
    ASSERT_EQ(dirty.size(), 2u);
    EXPECT_EQ(dirty[0], (fw::Rect{0, 0, 5, 5}));
    EXPECT_TRUE(fw::Intersects(dirty[1], {93, 44, 94, 45}));
    EXPECT_EQ(dirty[1].Top, 44);
    EXPECT_EQ(dirty[1].Bottom, 45);
    EXPECT_EQ(s.Pixel(4, 4), 0x00FF00u);
    EXPECT_EQ(s.Pixel(93, 44), 0xFFFFFFu);
}

TEST(Canvas, RepeatsNothingButRedrawsWhatWasWrittenOver) {
    fw::Surface s(60, 40);
    std::vector<fw::Rect> dirty;
    fw::Canvas c(s, &dirty);
    fw::Bitmap b;
    b.GetSurface() = fw::Surface(20, 10, 0x3366CC);
    b.GetSurface().SetPixel(5, 5, 0xFFFFFF);
    const fw::Rect to{30, 20, 50, 30};
    const auto copy = [&] {
        dirty.clear();
        c.CopyMode = fw::SRCCOPY;
        c.CopyRect(to, b.Canvas(), {0, 0, 20, 10});
        return !dirty.empty();
    };
    EXPECT_TRUE(copy());
    EXPECT_FALSE(copy()); // the same pixels again: nothing to do
    c.Brush.Color = 0x000000;
    c.FillRect({0, 0, 30, 20}); // beside it: still nothing to do
    EXPECT_FALSE(copy());
    c.CopyMode = fw::SRCINVERT;
    c.CopyRect({45, 25, 65, 35}, b.Canvas(), {0, 0, 20, 10}); // across it
    EXPECT_NE(s.Pixel(46, 26), 0x3366CCu);
    EXPECT_TRUE(copy());
    EXPECT_EQ(s.Pixel(46, 26), 0x3366CCu);
    s.SetPixel(31, 21, 0x123456); // written behind the canvas's back
    EXPECT_TRUE(copy());
    EXPECT_EQ(s.Pixel(31, 21), 0x3366CCu);
    b.GetSurface().SetPixel(5, 5, 0x00FF00); // the source changed
    EXPECT_TRUE(copy());
    EXPECT_EQ(s.Pixel(35, 25), 0x00FF00u);
    // Fills are known the same way, each for its own colour.
    dirty.clear();
    c.Brush.Color = 0x112233;
    c.FillRect(to);
    EXPECT_FALSE(dirty.empty());
    dirty.clear();
    c.FillRect(to);
    EXPECT_TRUE(dirty.empty());
    EXPECT_TRUE(copy());
    EXPECT_EQ(s.Pixel(31, 21), 0x3366CCu);
}

class ChangeTracking : public testing::TestWithParam<Operation> {};

TEST_P(ChangeTracking, WritesWhatAPlainCopyWritesAndFramesEveryChange) {
    // Random-looking pictures with flat stretches, so that some rows change and some do not.
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245 + 12345;
        return seed >> 8;
    };
    for (int trial = 0; trial < 40; ++trial) {
        fw::Surface src(37, 23), before(50, 30);
        for (std::int32_t y = 0; y < 23; ++y)
            for (std::int32_t x = 0; x < 37; ++x)
                src.SetPixel(x, y, (next() % 4 == 0) ? next() & 0xFFFFFF : 0);
        for (std::int32_t y = 0; y < 30; ++y)
            for (std::int32_t x = 0; x < 50; ++x)
                before.SetPixel(x, y, (next() % 3 == 0) ? next() & 0xFFFFFF : 0);
        const std::int32_t left = static_cast<std::int32_t>(next() % 60) - 20;
        const std::int32_t top = static_cast<std::int32_t>(next() % 40) - 15;
        fw::Surface plain = before, tracked = before;
        const fw::CopyMode mode = GetParam().mode;
        fw::CopySurface(plain, left, top, src, src.Bounds(), mode);
        const fw::Rect changed = fw::CopyChanged(tracked, left, top, src, src.Bounds(), mode);
        for (std::int32_t y = 0; y < 30; ++y)
            for (std::int32_t x = 0; x < 50; ++x) {
                ASSERT_EQ(tracked.Pixel(x, y), plain.Pixel(x, y)) << trial << ": " << x << "," << y;
                if (plain.Pixel(x, y) != before.Pixel(x, y)) {
                    ASSERT_TRUE(fw::Intersects(changed, {x, y, x + 1, y + 1}))
                        << trial << ": " << x << "," << y;
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ChangeTracking, testing::ValuesIn(Operations()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChangeTracking, FillFramesOnlyWhatItChanged) {
    fw::Surface s(40, 40);
    s.SetPixel(30, 7, 0x123456);
    s.SetPixel(2, 33, 0x123456);
    const fw::Rect changed = fw::FillChanged(s, {0, 0, 40, 40}, 0);
    EXPECT_EQ(changed.Top, 7);
    EXPECT_EQ(changed.Bottom, 34);
    EXPECT_TRUE(fw::Intersects(changed, {30, 7, 31, 8}));
    EXPECT_TRUE(fw::Intersects(changed, {2, 33, 3, 34}));
    EXPECT_EQ(s.Pixel(30, 7), 0u);
    EXPECT_TRUE(fw::FillChanged(s, {0, 0, 40, 40}, 0).Empty()); // already black: nothing to present
}

// --- Bitmaps --------------------------------------------------------------------

std::vector<std::uint8_t> MakeDib(std::int32_t w, std::int32_t h, std::uint16_t bits = 8) {
    const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
    const std::size_t colours = bits <= 8 ? (1u << bits) : 0;
    std::vector<std::uint8_t> d(40 + colours * 4 +
                                stride * static_cast<std::size_t>(h > 0 ? h : -h));
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(w));
    put32(8, static_cast<std::uint32_t>(h));
    d[12] = 1;
    d[14] = static_cast<std::uint8_t>(bits);
    for (std::size_t i = 0; i < colours; ++i)
        put32(40 + i * 4, static_cast<std::uint32_t>(i * 0x010101)); // grey ramp
    return d;
}

TEST(Bitmap, ReadsBottomUpRowsThroughThePalette) {
    auto dib = MakeDib(3, 2);
    const std::size_t pixels = 40 + 1024;
    dib[pixels + 0] = 10; // stored first: the bottom row
    dib[pixels + 4] = 20; // then the top row (rows padded to 4 bytes)
    dib[pixels + 6] = 255;
    fw::Bitmap b;
    b.LoadFromDib(dib);
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 2);
    EXPECT_EQ(b.GetSurface().Pixel(0, 1), 0x0A0A0Au);
    EXPECT_EQ(b.GetSurface().Pixel(0, 0), 0x141414u);
    EXPECT_EQ(b.GetSurface().Pixel(2, 0), 0xFFFFFFu);
}

struct DamageCase {
    const char* name;
    std::size_t at; // byte to change, or the size to cut the data to when value < 0
    int value;
};
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedBitmap : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedBitmap, IsRefusedWithTheBitmapMessage) {
    auto dib = MakeDib(8, 8);
    if (GetParam().value < 0)
        dib.resize(GetParam().at);
    else
        dib[GetParam().at] = static_cast<std::uint8_t>(GetParam().value);
    fw::Bitmap b;
    try {
        b.LoadFromDib(dib);
        FAIL() << "accepted";
    } catch (const fw::EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Bitmap image is not valid");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedBitmap,
    testing::Values(DamageCase{"Empty", 0, -1}, DamageCase{"ShortHeader", 39, -1},
                    DamageCase{"ShortPixels", 40 + 1024 + 63, -1}, DamageCase{"HeaderSize", 0, 12},
                    DamageCase{"ZeroWidth", 4, 0}, DamageCase{"Planes", 12, 2},
                    DamageCase{"OddBits", 14, 7}, DamageCase{"Compressed", 16, 1},
                    DamageCase{"TooManyColours", 33, 2}),
    [](const auto& info) { return info.param.name; });

TEST(Bitmap, MissingResourceIsNamed) {
    fw::Resources none;
    fw::Bitmap b;
    try {
        b.LoadFromResourceName(none, "TEXTY");
        FAIL() << "found";
    } catch (const fw::EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource TEXTY not found");
    }
}

// --- JPEG -------------------------------------------------------------------------

// A JPEG of w x h: left half red, right half blue, made with libjpeg itself.
std::vector<std::uint8_t> MakeJpeg(int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = x < w / 2 ? 220 : 0;
        row[x * 3 + 2] = x < w / 2 ? 0 : 220;
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> data(out, out + size);
    jpeg_destroy_compress(&c);
    free(out);
    return data;
}

std::string JpegError(int code) {
    return "JPEG error #" + std::to_string(code);
}

TEST(Jpeg, HeaderGivesTheSizeAndPixelsWaitUntilNeeded) {
    const auto data = MakeJpeg(48, 16);
    fw::JpegImage j;
    j.LoadFromBytes(data);
    EXPECT_EQ(j.Width(), 48);
    EXPECT_EQ(j.Height(), 16);
    EXPECT_FALSE(j.Decoded());
    const fw::Surface& px = j.Pixels();
    EXPECT_TRUE(j.Decoded());
    const auto near = [](std::uint32_t got, std::uint32_t want) {
        for (int s = 0; s < 24; s += 8) {
            if (std::abs(int((got >> s) & 255) - int((want >> s) & 255)) > 12) return false;
        }
        return (got >> 24) == 0;
    };
    EXPECT_TRUE(near(px.Pixel(4, 8), 0xDC0000)) << std::hex << px.Pixel(4, 8);
    EXPECT_TRUE(near(px.Pixel(44, 8), 0x0000DC)) << std::hex << px.Pixel(44, 8);
}

TEST(Jpeg, EndingEarlyWithItsEndMarkerFailsWhenDecoded) {
    auto data = MakeJpeg(64, 64);
    std::size_t sos = 0;
    while (!(data[sos] == 0xFF && data[sos + 1] == 0xDA))
        ++sos;
    // libjpeg would make up the missing rows and only warn.
    data.resize(sos + (data.size() - sos) / 2);
    data.insert(data.end(), {0xFF, 0xD9});
    fw::JpegImage j;
    j.LoadFromBytes(data);
    EXPECT_THROW(j.Pixels(), fw::EJPEG);
}

TEST(Jpeg, AHeaderClaimingAHugePictureIsRefusedBeforeAnythingIsMade) {
    auto data = MakeJpeg(64, 64);
    std::size_t sof = 0;
    while (!(data[sof] == 0xFF && data[sof + 1] == 0xC0))
        ++sof;
    // Height and width: 20000 x 20000, 400 million pixels.
    data[sof + 5] = data[sof + 7] = 0x4E;
    data[sof + 6] = data[sof + 8] = 0x20;
    fw::JpegImage j;
    try {
        j.LoadFromBytes(data);
        FAIL() << "loaded";
    } catch (const fw::EJPEG& e) {
        EXPECT_EQ(e.Message(), JpegError(JERR_IMAGE_TOO_BIG));
    }
}

TEST(Jpeg, CutShortInItsDataFailsWhenDecoded) {
    auto data = MakeJpeg(64, 64);
    // Cut halfway through the entropy-coded data that follows the scan header.
    std::size_t sos = 0;
    while (!(data[sos] == 0xFF && data[sos + 1] == 0xDA))
        ++sos;
    data.resize(sos + (data.size() - sos) / 2);
    fw::JpegImage j;
    j.LoadFromBytes(data); // the header is whole
    EXPECT_EQ(j.Width(), 64);
    try {
        j.Pixels();
        FAIL() << "decoded";
    } catch (const fw::EJPEG& e) {
        EXPECT_EQ(e.Message(), JpegError(JERR_INPUT_EOF));
    }
}

TEST(Jpeg, CutShortInItsHeaderFailsWhenLoaded) {
    auto data = MakeJpeg(64, 64);
    data.resize(100);
    fw::JpegImage j;
    try {
        j.LoadFromBytes(data);
        FAIL() << "loaded";
    } catch (const fw::EJPEG& e) {
        EXPECT_EQ(e.Message(), JpegError(JERR_INPUT_EOF));
    }
}

TEST(Jpeg, NotAJpegAtAll) {
    const std::vector<std::uint8_t> data = {'B', 'M', 0, 0, 0, 0};
    fw::JpegImage j;
    try {
        j.LoadFromBytes(data);
        FAIL() << "loaded";
    } catch (const fw::EJPEG& e) {
        EXPECT_EQ(e.Message(), JpegError(JERR_NO_SOI));
    }
}

TEST(Picture, LayoutDataCarriesTheClassNameAndByteCount) {
    const auto jpeg = MakeJpeg(20, 10);
    std::vector<std::uint8_t> data = {10, 'T', 'J', 'P', 'E', 'G', 'I', 'm', 'a', 'g', 'e'};
    const auto n = static_cast<std::uint32_t>(jpeg.size());
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    data.insert(data.end(), jpeg.begin(), jpeg.end());
    fw::Picture p;
    p.LoadFromData(data);
    EXPECT_EQ(p.Width(), 20);
    EXPECT_EQ(p.Height(), 10);
    data[11] = static_cast<std::uint8_t>(n + 1); // one byte more than there is
    EXPECT_THROW(p.LoadFromData(data), fw::EInvalidGraphic);
}

// --- The image control ---------------------------------------------------------

struct ImageForm : fw::Form {
    explicit ImageForm(fw::Application& a) : fw::Form(a) {
        SetDesignClientSize(200, 100);
        SetColor(fw::clBlack);
        image = Make<fw::Image>("Image1");
        image->SetParent(this);
    }
    fw::Image* image;
};

TEST(Image, AutoSizeWithoutAPictureBecomesEmptyWhenMoved) {
    testutil::TestApp app;
    ImageForm* f = nullptr;
    app->CreateForm(f);
    f->image->SetBounds(0, 120, 691, 173);
    f->image->SetAutoSize(true);
    EXPECT_EQ(f->image->Width(), 691); // no picture: nothing changes yet
    f->image->SetLeft(166);
    EXPECT_EQ(f->image->Width(), 0);
    EXPECT_EQ(f->image->Height(), 0);
    EXPECT_EQ(f->image->Left(), 166);
}

TEST(Image, AutoSizeTakesThePicturesSize) {
    testutil::TestApp app;
    ImageForm* f = nullptr;
    app->CreateForm(f);
    f->image->SetAutoSize(true);
    f->image->SetBounds(40, 0, 5, 5);
    fw::Bitmap& b = f->image->Picture().Bitmap();
    b.LoadFromDib(MakeDib(30, 12));
    EXPECT_EQ(f->image->Width(), 30);
    EXPECT_EQ(f->image->Height(), 12);
    f->image->SetBounds(7, 9, 1, 1);
    EXPECT_EQ(f->image->BoundsRect(), (fw::Rect{7, 9, 37, 21}));
}

TEST(Image, CenteredPictureIsPaintedAtHalfTheDifference) {
    testutil::TestApp app;
    ImageForm* f = nullptr;
    app->CreateForm(f);
    auto dib = MakeDib(10, 4, 8);
    std::fill(dib.begin() + 40 + 1024, dib.end(), 255);
    f->image->Picture().Bitmap().LoadFromDib(dib);
    f->image->SetBounds(2, 10, 21, 4); // 11 wider than the picture: 5 to the left
    f->image->SetCenter(true);
    f->Show();
    app->Loop().ProcessPending();
    const fw::Surface& s = f->GetSurface();
    EXPECT_EQ(s.Pixel(6, 10), 0u);
    EXPECT_EQ(s.Pixel(7, 10), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(16, 13), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(17, 13), 0u);
}

} // namespace
