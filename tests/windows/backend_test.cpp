// The win32 backend's parts that need no display: text through GDI onto a surface, and the
// surface's memory as the bits of the DIB section its window is painted from. They run in a
// Wine prefix of their own (see CMakeLists.txt).
#include "framework/graphics/font.h"
#include "framework/graphics/surface.h"
#include "framework/win32/gditext.h"
#include "framework/win32/surfacebitmap.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using fw::win32::GdiText;

struct TextCase {
    const char* name;
    fw::Font font;
    const char* text;
};
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class GdiTextExtent : public testing::TestWithParam<TextCase> {};

// A label takes the size its text measures: what is drawn must lie inside.
TEST_P(GdiTextExtent, HoldsEveryPixelDrawn) {
    GdiText text;
    const TextCase& c = GetParam();
    const fw::TextExtent e = text.Measure(c.font, c.text);
    ASSERT_GT(e.Width, 0);
    ASSERT_GT(e.Height, 0);
    fw::Surface surface(e.Width + 40, e.Height + 20, fw::clBlack);
    text.Draw(surface, surface.Bounds(), {20, 10}, c.font, c.text);
    const fw::Rect cell = fw::Bounds(20, 10, e.Width, e.Height);
    int drawn = 0;
    for (std::int32_t y = 0; y < surface.Height(); ++y)
        for (std::int32_t x = 0; x < surface.Width(); ++x) {
            if (surface.Pixel(x, y) == 0) continue;
            ++drawn;
            EXPECT_TRUE(fw::Intersects(cell, {x, y, x + 1, y + 1}))
                << "pixel at " << x << "," << y << " outside " << e.Width << "x" << e.Height;
        }
    EXPECT_GT(drawn, 20);
}

fw::Font FontOf(const char* name, std::int32_t height, bool bold) {
    return {.Name = name, .Height = height, .Bold = bold, .Color = fw::clWhite};
}

INSTANTIATE_TEST_SUITE_P(
    ProgramsFonts, GdiTextExtent,
    testing::Values(TextCase{"Label", FontOf("Tahoma", -11, false), "Mouse Sensitivity (Pixels)"},
                    TextCase{"Version", FontOf("Tahoma", -8, true), "Version 1.5"},
                    TextCase{"GroupCaption", FontOf("Tahoma", -13, true), "Picture Settings"},
                    TextCase{"BandName", FontOf("Times New Roman", -96, true), "Brindlemoor"},
                    TextCase{"BandNameSmall", FontOf("Times New Roman", -7, true), "Brindlemoor"},
                    TextCase{"CellHeight", FontOf("Times New Roman", 40, true), "Brindlemoor"}),
    [](const auto& info) { return info.param.name; });

TEST(GdiText, DrawsOverTheSurfaceOnlyInsideTheClipInItsColour) {
    GdiText text;
    fw::Surface surface(200, 60, 0x123456);
    const fw::Font font{.Name = "Tahoma", .Height = -40, .Bold = true, .Color = 0xFF8000};
    const fw::Rect clip{10, 10, 60, 50};
    text.Draw(surface, clip, {0, 0}, font, "WWWW");
    int ink = 0;
    for (std::int32_t y = 0; y < surface.Height(); ++y)
        for (std::int32_t x = 0; x < surface.Width(); ++x) {
            const std::uint32_t p = surface.Pixel(x, y);
            ASSERT_EQ(p >> 24, 0u) << x << "," << y; // surfaces keep their top byte at 0
            if (!fw::Intersects(clip, {x, y, x + 1, y + 1})) {
                ASSERT_EQ(p, 0x123456u) << x << "," << y;
            }
            ink += p == 0xFF8000;
        }
    EXPECT_GT(ink, 50);
}

COLORREF ColorRef(std::uint32_t rgb) {
    return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

// A window's surface lives in memory GDI paints from as it is: a pixel written to the
// surface is in the bitmap at once, with nothing copied.
TEST(SurfaceBitmap, ShowsASurfaceInSectionMemoryWithoutCopying) {
    fw::Surface surface(64, 48, fw::clBlack, fw::win32::MakeSectionPixels);
    ASSERT_NE(surface.Memory(), nullptr);
    fw::win32::SurfaceBitmap bitmap;
    const HDC dc = bitmap.Source(surface, {0, 0, 1, 1});
    ASSERT_NE(dc, nullptr);
    surface.SetPixel(63, 47, 0x12AB34);
    surface.SetPixel(5, 7, 0xFFFFFF);
    EXPECT_EQ(GetPixel(dc, 63, 47), ColorRef(0x12AB34));
    EXPECT_EQ(GetPixel(dc, 5, 7), ColorRef(0xFFFFFF));
    EXPECT_EQ(bitmap.Source(surface, {0, 0, 1, 1}), dc);
    // A surface made anew (a window resized) gets a bitmap of its own.
    surface.Resize(32, 16);
    surface.SetPixel(31, 15, 0x0000FF);
    const HDC resized = bitmap.Source(surface, {0, 0, 1, 1});
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(GetPixel(resized, 31, 15), ColorRef(0x0000FF));
}

TEST(SurfaceBitmap, CopiesTheAreaOfASurfaceInOrdinaryMemory) {
    fw::Surface surface(64, 48, fw::clBlack);
    surface.SetPixel(10, 10, 0xABCDEF);
    surface.SetPixel(40, 40, 0xABCDEF);
    fw::win32::SurfaceBitmap bitmap;
    const HDC dc = bitmap.Source(surface, {0, 0, 20, 20});
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 10, 10), ColorRef(0xABCDEF));
    EXPECT_EQ(GetPixel(dc, 40, 40), ColorRef(0)); // outside the area asked for
}

} // namespace
