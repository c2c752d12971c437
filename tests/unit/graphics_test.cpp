#include "framework/core/exceptions.h"
#include "framework/forms/image.h"
#include "framework/graphics/bitmap.h"
#include "framework/graphics/jpegimage.h"
#include "framework/graphics/picture.h"
#include "framework/graphics/surface.h"
#include "testapp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <random>
#include <string>
#include <vector>

namespace {

// --- Raster operations -------------------------------------------------------

struct Operation {
    const char* name;
    fw::CopyMode mode;
};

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
// with a tail that is not a whole vector, and through a window's canvas.
TEST_P(RasterOps, EveryPixelOfABlockCopy) {
    const RopCase& c = GetParam();
    fw::Bitmap src;
    src.GetSurface() = fw::Surface(37, 3, c.src);
    fw::Surface plain(37, 3, c.dst), window(37, 3, c.dst);
    EXPECT_EQ(fw::CopySurface(plain, 0, 0, src.GetSurface(), src.GetSurface().Bounds(), c.op.mode),
              plain.Bounds());
    std::vector<fw::Rect> dirty;
    fw::Canvas canvas(window, &dirty);
    canvas.CopyMode = c.op.mode;
    canvas.CopyRect(window.Bounds(), src.Canvas(), window.Bounds());
    EXPECT_EQ(dirty, std::vector<fw::Rect>{window.Bounds()});
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 37; ++x) {
            ASSERT_EQ(plain.Pixel(x, y), c.want) << x << "," << y;
            ASSERT_EQ(canvas.GetSurface().Pixel(x, y), c.want) << x << "," << y;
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

// What lies beyond a form's surface is shown in its colour: every pixel of the area
// outside the other rectangle exactly once, and none inside it.
TEST(Geometry, SubtractCoversWhatLiesOutsideOnce) {
    const fw::Rect area{0, 0, 40, 30};
    for (const fw::Rect& cut :
         {fw::Rect{10, 5, 20, 15}, fw::Rect{0, 0, 40, 30}, fw::Rect{-5, -5, 25, 45},
          fw::Rect{50, 0, 60, 10}, fw::Rect{30, 20, 90, 90}, fw::Rect{}}) {
        const std::vector<fw::Rect> parts = fw::Subtract(area, cut);
        EXPECT_LE(parts.size(), 4u);
        for (std::int32_t y = -2; y < 32; ++y)
            for (std::int32_t x = -2; x < 42; ++x) {
                const fw::Rect px{x, y, x + 1, y + 1};
                const auto covering =
                    std::count_if(parts.begin(), parts.end(),
                                  [&](const fw::Rect& r) { return fw::Intersects(r, px); });
                const bool wanted = fw::Intersects(area, px) && !fw::Intersects(cut, px);
                ASSERT_EQ(covering, wanted ? 1 : 0)
                    << x << "," << y << " cut " << cut.Left << "," << cut.Top;
            }
    }
}

TEST(Surface, SourceRectangleIsClippedToTheSource) {
    fw::Surface src(4, 4, 0xFFFFFF), dst(10, 10);
    const fw::Rect wrote = fw::CopySurface(dst, 5, 5, src, {-1, -1, 3, 3}, fw::SRCCOPY);
    EXPECT_EQ(wrote, (fw::Rect{6, 6, 9, 9}));
    EXPECT_EQ(dst.Pixel(5, 5), 0u);
    EXPECT_EQ(dst.Pixel(6, 6), 0xFFFFFFu);
}

TEST(Canvas, RecordsWhatItWroteOnAFormCanvasOnly) {
    fw::Surface s(100, 50);
    std::vector<fw::Rect> dirty;
    fw::Canvas c(s, &dirty);
    c.Brush.Color = 0x00FF00;
    c.FillRect({-10, -10, 5, 5});
    fw::Bitmap b;
    b.GetSurface() = fw::Surface(20, 20, 0x000000);
    b.GetSurface().SetPixel(3, 4, 0xFFFFFF);
    c.CopyMode = fw::SRCINVERT;
    c.CopyRect({90, 40, 110, 60}, b.Canvas(), {0, 0, 20, 20});
    EXPECT_EQ(dirty, (std::vector<fw::Rect>{{0, 0, 5, 5}, {90, 40, 100, 50}}));
    EXPECT_EQ(c.GetSurface().Pixel(4, 4), 0x00FF00u);
    EXPECT_EQ(c.GetSurface().Pixel(93, 44), 0xFFFFFFu);
    // A bitmap's canvas draws the same and records nothing.
    b.Canvas().Brush.Color = 0x123456;
    b.Canvas().FillRect({0, 0, 2, 2});
    EXPECT_EQ(b.GetSurface().Pixel(1, 1), 0x123456u);
    EXPECT_EQ(dirty.size(), 2u);
}

// A window's canvas with a picture it copies again and again, as the saver's
// photograph: what each copy writes and records.
class RepeatedCopy : public testing::Test {
protected:
    RepeatedCopy() {
        b.GetSurface() = fw::Surface(20, 10, 0x3366CC);
        b.GetSurface().SetPixel(5, 5, 0xFFFFFF);
    }
    // The rectangles the copy recorded.
    std::vector<fw::Rect> Copy() {
        dirty.clear();
        c.CopyMode = fw::SRCCOPY;
        c.CopyRect(to, b.Canvas(), {0, 0, 20, 10});
        return dirty;
    }
    void Fill(const fw::Rect& r, fw::Color color) {
        c.Brush.Color = color;
        c.FillRect(r);
    }
    // The window's pixels as anyone who asks the canvas sees them.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) { return c.GetSurface().Pixel(x, y); }

    fw::Surface s{60, 40};
    std::vector<fw::Rect> dirty;
    fw::Canvas c{s, &dirty};
    fw::Bitmap b;
    const fw::Rect to{30, 20, 50, 30};
    const std::vector<fw::Rect> none;
};

TEST_F(RepeatedCopy, IsSkippedWhileNothingWritesOverIt) {
    EXPECT_EQ(Copy(), std::vector<fw::Rect>{to});
    EXPECT_EQ(Copy(), none);
    Fill({0, 0, 30, 20}, 0x000000); // beside it
    EXPECT_EQ(Copy(), none);
    EXPECT_EQ(Pixel(35, 25), 0xFFFFFFu);
}

TEST_F(RepeatedCopy, RedoesOnlyWhatWasWrittenOver) {
    Copy();
    Fill({45, 25, 65, 35}, 0x000000); // across its corner
    c.CopyMode = fw::SRCINVERT;
    c.CopyRect({25, 15, 35, 22}, b.Canvas(), {0, 0, 10, 7}); // and across another
    EXPECT_EQ(Copy(), (std::vector<fw::Rect>{{45, 25, 50, 30}, {30, 20, 35, 22}}));
    for (std::int32_t y = to.Top; y < to.Bottom; ++y)
        for (std::int32_t x = to.Left; x < to.Right; ++x)
            ASSERT_EQ(Pixel(x, y), b.GetSurface().Pixel(x - to.Left, y - to.Top)) << x << "," << y;
    EXPECT_EQ(Copy(), none);
}

TEST_F(RepeatedCopy, RedoesAllAfterAWriteItWasNotTold) {
    Copy();
    c.GetSurface().SetPixel(31, 21, 0x123456);
    EXPECT_EQ(Copy(), std::vector<fw::Rect>{to});
    EXPECT_EQ(Pixel(31, 21), 0x3366CCu);
}

TEST_F(RepeatedCopy, RedoesAllWhenTheSourceChanged) {
    Copy();
    b.GetSurface().SetPixel(5, 5, 0x00FF00);
    EXPECT_EQ(Copy(), std::vector<fw::Rect>{to});
    EXPECT_EQ(Pixel(35, 25), 0x00FF00u);
}

TEST_F(RepeatedCopy, RedoesWhatThePaintCycleWroteOver) {
    Copy();
    c.BeforeWrite();
    fw::FillSurface(s, {40, 0, 45, 22}, 0xFFFF00);
    c.AfterWrite({40, 0, 45, 22});
    EXPECT_EQ(Copy(), (std::vector<fw::Rect>{{40, 20, 45, 22}}));
    EXPECT_EQ(Pixel(42, 21), 0x3366CCu);
}

TEST_F(RepeatedCopy, FillsAreKnownEachForItsOwnColour) {
    dirty.clear();
    Fill(to, 0x112233);
    EXPECT_EQ(dirty, std::vector<fw::Rect>{to});
    dirty.clear();
    Fill(to, 0x112233);
    EXPECT_EQ(dirty, none);
    Fill(to, 0x445566);
    EXPECT_EQ(Pixel(31, 21), 0x445566u);
    EXPECT_EQ(Copy(), std::vector<fw::Rect>{to});
    dirty.clear();
    Fill(to, 0x112233); // the copy wrote over all of the first fill
    EXPECT_EQ(dirty, std::vector<fw::Rect>{to});
    EXPECT_EQ(Pixel(35, 25), 0x112233u);
}

TEST_F(RepeatedCopy, ManyWritesOverItRedoNoLessThanTheyCovered) {
    Copy();
    for (std::int32_t i = 0; i < 7; ++i)
        Fill({30 + 3 * i, 20 + i, 31 + 3 * i, 21 + i}, 0x000000);
    Copy();
    for (std::int32_t y = to.Top; y < to.Bottom; ++y)
        for (std::int32_t x = to.Left; x < to.Right; ++x)
            ASSERT_EQ(Pixel(x, y), b.GetSurface().Pixel(x - to.Left, y - to.Top)) << x << "," << y;
}

// --- A window's canvas against plain drawing ------------------------------------

// A window's canvas and a plain surface given the same drawing, and what the
// window would show: the window's surface where the canvas recorded writes.
// After every step the three must be alike, pixel for pixel: the canvas draws
// what plain drawing does, and records every pixel it changed.
class Drawing {
public:
    explicit Drawing(fw::Size size)
        : window_(size.Width, size.Height), plain_(size.Width, size.Height),
          shown_(size.Width, size.Height), canvas_(window_, &dirty_) {}

    void Fill(const fw::Rect& r, fw::Color color) {
        canvas_.Brush.Color = color;
        canvas_.FillRect(r);
        fw::FillSurface(plain_, r, color);
    }
    void Copy(const fw::Rect& to, fw::Bitmap& src, const fw::Rect& from, fw::CopyMode mode) {
        canvas_.CopyMode = mode;
        canvas_.CopyRect(to, src.Canvas(), from);
        const std::int32_t w = std::min(to.Width(), from.Width());
        const std::int32_t h = std::min(to.Height(), from.Height());
        if (w > 0 && h > 0)
            fw::CopySurface(plain_, to.Left, to.Top, src.GetSurface(),
                            fw::Bounds(from.Left, from.Top, w, h), mode);
    }
    // What the paint cycle does: writes it tells the canvas of.
    void Paint(const fw::Rect& r, fw::Color color) {
        canvas_.BeforeWrite();
        fw::FillSurface(window_, r, color);
        canvas_.AfterWrite(fw::Intersect(r, window_.Bounds()));
        dirty_.push_back(fw::Intersect(r, window_.Bounds()));
        fw::FillSurface(plain_, r, color);
    }
    // A write the canvas is not told of, and which is put on the screen at once.
    void WriteBehind(fw::Point at, fw::Color color) {
        canvas_.GetSurface().SetPixel(at.X, at.Y, color);
        plain_.SetPixel(at.X, at.Y, color);
        dirty_.push_back(fw::Bounds(at.X, at.Y, 1, 1));
    }
    // Puts what the canvas recorded on the "screen" and compares.
    void Present(const std::string& step) {
        const fw::Surface& window = canvas_.GetSurface();
        for (const fw::Rect& r : dirty_) {
            const fw::Rect area = fw::Intersect(r, window.Bounds());
            if (!area.Empty())
                fw::CopySurface(shown_, area.Left, area.Top, window, area, fw::SRCCOPY);
        }
        dirty_.clear();
        for (std::int32_t y = 0; y < plain_.Height(); ++y)
            for (std::int32_t x = 0; x < plain_.Width(); ++x) {
                ASSERT_EQ(window.Pixel(x, y), plain_.Pixel(x, y))
                    << "drawn wrong at " << x << "," << y << " after " << step;
                ASSERT_EQ(shown_.Pixel(x, y), plain_.Pixel(x, y))
                    << "not presented at " << x << "," << y << " after " << step;
            }
    }

private:
    fw::Surface window_, plain_, shown_;
    std::vector<fw::Rect> dirty_;
    fw::Canvas canvas_;
};

// Pictures with flat stretches and scattered colours.
void Scatter(fw::Surface& s, std::mt19937& random) {
    for (std::int32_t y = 0; y < s.Height(); ++y)
        for (std::int32_t x = 0; x < s.Width(); ++x)
            s.SetPixel(x, y, random() % 3 == 0 ? random() & 0xFFFFFF : 0);
}

// How often each kind of step comes in a random sequence.
struct Mix {
    const char* name;
    int fills, plainCopies, ropCopies, paints, writesBehind, sourceChanges;
};
void PrintTo(const Mix& m, std::ostream* os) {
    *os << m.name;
}

class CanvasAgainstPlainDrawing : public testing::TestWithParam<Mix> {};

TEST_P(CanvasAgainstPlainDrawing, UnderRandomSequences) {
    const Mix& mix = GetParam();
    std::mt19937 random(20240611);
    const auto below = [&](int n) { return static_cast<std::int32_t>(random() % n); };
    const fw::Size size{48, 36};
    fw::Bitmap sources[2];
    sources[0].GetSurface() = fw::Surface(16, 10);
    sources[1].GetSurface() = fw::Surface(30, 20);
    for (auto& b : sources)
        Scatter(b.GetSurface(), random);
    // A few places, so that the same fill or copy comes again often, some of
    // them reaching past the edges.
    const fw::Rect places[] = {{4, 4, 20, 14},  {10, 8, 40, 28}, {-5, 30, 11, 40},
                               {40, -3, 56, 7}, {0, 0, 48, 36},  {22, 20, 38, 30}};
    const fw::Color colours[] = {0x000000, 0xFFFFFF, 0x3366CC};
    const std::vector<Operation> ops = Operations();
    const int total = mix.fills + mix.plainCopies + mix.ropCopies + mix.paints + mix.writesBehind +
                      mix.sourceChanges;
    for (int round = 0; round < 20; ++round) {
        Drawing d(size);
        for (int step = 0; step < 60; ++step) {
            const std::string name = std::to_string(round) + "." + std::to_string(step);
            const fw::Rect place = places[below(std::size(places))];
            fw::Bitmap& src = sources[below(2)];
            const fw::Rect from = fw::Bounds(below(3), below(3), place.Width(), place.Height());
            int kind = below(total);
            if ((kind -= mix.fills) < 0) {
                d.Fill(place, colours[below(std::size(colours))]);
            } else if ((kind -= mix.plainCopies) < 0) {
                d.Copy(place, src, from, fw::SRCCOPY);
            } else if ((kind -= mix.ropCopies) < 0) {
                d.Copy(fw::Bounds(below(50) - 8, below(40) - 8, 16, 10), src, from,
                       ops[below(ops.size())].mode);
            } else if ((kind -= mix.paints) < 0) {
                d.Paint(fw::Bounds(below(48), below(36), 1 + below(12), 1 + below(8)),
                        colours[below(std::size(colours))]);
            } else if ((kind -= mix.writesBehind) < 0) {
                // Inside one of the places, where the canvas may think it knows what is there.
                const fw::Rect inside = fw::Intersect(place, fw::Bounds(0, 0, 48, 36));
                d.WriteBehind(
                    {inside.Left + below(inside.Width()), inside.Top + below(inside.Height())},
                    random() & 0xFFFFFF);
            } else {
                src.GetSurface().SetPixel(below(src.Width()), below(src.Height()),
                                          random() & 0xFFFFFF);
            }
            // Several steps between two presentations now and then, as a tick has.
            if (below(3) == 0 || step == 59) d.Present(name);
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Mixes, CanvasAgainstPlainDrawing,
                         testing::Values(Mix{"FillsAndPlainCopies", 1, 1, 0, 0, 0, 0},
                                         Mix{"WithRasterOperations", 2, 2, 2, 0, 0, 0},
                                         Mix{"WithThePaintCycle", 2, 3, 1, 2, 0, 0},
                                         Mix{"WithWritesBehindItsBack", 2, 3, 1, 1, 1, 0},
                                         Mix{"WithChangingSources", 2, 3, 1, 1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The saver's own drawing, shrunk: a logo bouncing across a picture that is
// copied, or blacked out, every tick, under each raster operation in turn,
// with a caption repainted across them now and then.
TEST(CanvasAgainstPlainDrawing, BouncingLogoOverAPicture) {
    std::mt19937 random(7);
    fw::Bitmap logo, picture;
    logo.GetSurface() = fw::Surface(23, 7);
    picture.GetSurface() = fw::Surface(31, 12);
    Scatter(logo.GetSurface(), random);
    Scatter(picture.GetSurface(), random);
    const fw::Size screen{64, 48};
    const fw::Rect place = fw::Bounds(16, 18, 31, 12);
    const fw::CopyMode modes[] = {fw::SRCINVERT, fw::SRCAND, fw::NOTSRCERASE, fw::SRCCOPY};
    Drawing d(screen);
    fw::Point at{0, 0}, step{3, 2};
    for (int tick = 0; tick < 600; ++tick) {
        const bool pictureOn = tick / 50 % 2 == 0;
        d.Fill(fw::Bounds(at.X, at.Y, 23, 7), 0x000000);
        at = {at.X + step.X, at.Y + step.Y};
        if (pictureOn)
            d.Copy(place, picture, picture.GetSurface().Bounds(), fw::SRCCOPY);
        else
            d.Fill(place, 0x000000);
        d.Copy(fw::Bounds(at.X, at.Y, 23, 7), logo, logo.GetSurface().Bounds(),
               pictureOn ? modes[tick / 100 % 4] : fw::SRCCOPY);
        if (at.X + 23 >= screen.Width) step.X = -2;
        if (at.X <= 0) step.X = 3;
        if (at.Y + 7 >= screen.Height) step.Y = -1;
        if (at.Y <= 0) step.Y = 2;
        if (tick % 40 == 0) d.Paint(fw::Bounds(tick % 50, tick % 37, 14, 6), 0xFFFFFF);
        d.Present("tick " + std::to_string(tick));
        if (HasFatalFailure()) return;
    }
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

// Where a damaged JPEG is refused: when it is loaded (its header), or when its pixels
// are first needed.
enum class Refused { OnLoad, OnDecode };

std::size_t MarkerAt(const std::vector<std::uint8_t>& data, std::uint8_t marker) {
    std::size_t at = 0;
    while (!(data[at] == 0xFF && data[at + 1] == marker))
        ++at;
    return at;
}

// Cut halfway through the entropy-coded data that follows the scan header.
std::vector<std::uint8_t> CutInItsData(std::vector<std::uint8_t> data) {
    const std::size_t sos = MarkerAt(data, 0xDA);
    data.resize(sos + (data.size() - sos) / 2);
    return data;
}

struct JpegDamage {
    const char* name;
    std::vector<std::uint8_t> (*damage)(std::vector<std::uint8_t> whole);
    Refused when;
    int code; // libjpeg's message number, which the error names
};
void PrintTo(const JpegDamage& c, std::ostream* os) {
    *os << c.name;
}

const JpegDamage kJpegDamages[] = {
    {"NotAJpegAtAll",
     [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{'B', 'M', 0, 0, 0, 0}; },
     Refused::OnLoad, JERR_NO_SOI},
    {"CutShortInItsHeader",
     [](std::vector<std::uint8_t> d) {
         d.resize(100);
         return d;
     },
     Refused::OnLoad, JERR_INPUT_EOF},
    // 20000 x 20000, 400 million pixels: refused before anything is made.
    {"HeaderClaimingAHugePicture",
     [](std::vector<std::uint8_t> d) {
         const std::size_t sof = MarkerAt(d, 0xC0);
         d[sof + 5] = d[sof + 7] = 0x4E;
         d[sof + 6] = d[sof + 8] = 0x20;
         return d;
     },
     Refused::OnLoad, JERR_IMAGE_TOO_BIG},
    {"CutShortInItsData", CutInItsData, Refused::OnDecode, JERR_INPUT_EOF},
    // libjpeg itself would make up the missing rows and only warn.
    {"EndingEarlyWithItsEndMarker",
     [](std::vector<std::uint8_t> d) {
         d = CutInItsData(std::move(d));
         d.insert(d.end(), {0xFF, 0xD9});
         return d;
     },
     Refused::OnDecode, JWRN_HIT_MARKER},
};

class DamagedJpeg : public testing::TestWithParam<JpegDamage> {};

TEST_P(DamagedJpeg, IsRefusedWithLibjpegsMessageNumberAndTheNextPictureDecodes) {
    const auto& c = GetParam();
    const auto whole = MakeJpeg(64, 64);
    fw::JpegImage j;
    Refused when = Refused::OnLoad;
    try {
        j.LoadFromBytes(c.damage(whole));
        when = Refused::OnDecode;
        EXPECT_EQ(j.Width(), 64);
        j.Pixels();
        ADD_FAILURE() << "decoded";
    } catch (const fw::EJPEG& e) {
        EXPECT_EQ(when, c.when);
        EXPECT_EQ(e.Message(), JpegError(c.code));
    }
    // libjpeg was left through its error exit, in the middle of its work: it still serves.
    fw::JpegImage next;
    next.LoadFromBytes(whole);
    EXPECT_EQ(next.Pixels().Width(), 64);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedJpeg, testing::ValuesIn(kJpegDamages),
                         [](const auto& info) { return std::string(info.param.name); });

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
