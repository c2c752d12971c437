/*
 * Builds small height fields with Relief, then checks their coverage, heights, lighting and
 * blending into a canvas. Strand, Lay and Adjust put surface samples in, Shade turns them into
 * luminance, and Composite writes the lit result to a canvas. Shapes are given in output pixels,
 * while Alpha, At and the images are indexed in samples, kSuper to a pixel along each axis. Most
 * expected values follow from plain geometry, such as length times width or the angle to the
 * light.
 */
#include "relief.h"

#include <gtest/gtest.h>

#include <cmath>

namespace artwork {
namespace {

constexpr int kSuper = 4;

// Key light from the upper left as in the photograph; no fill, no rim, a little ambient.
Lighting KeyOnly() {
    // The values are given by position, so their order must follow the fields of Lighting. The key
    // vector points towards the light; y grows downwards, so negative x and y mean upper left.
    return {Normalized({-0.58, -0.6, 0.55}),
            1.0,
            Normalized({0.0, 0.0, 1.0}),
            0.0,
            0.1,
            40.0,
            0.05,
            0.0,
            0.0};
}

QPainterPath Rect(double x0, double y0, double x1, double y1) {
    QPainterPath p;
    // QRectF takes a width and a height, not a second corner, hence the subtractions.
    p.addRect(QRectF(x0, y0, x1 - x0, y1 - y0));
    return p;
}

double CoveredArea(const Relief& r) {
    double sum = 0.0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            sum += r.Alpha(x, y);
    // Each output pixel has 4 x 4 samples, so dividing by 16 turns the sum of alphas into an area
    // in pixels.
    return sum / (kSuper * kSuper);
}

// Luminance at the sample under output pixel (x, y).
double LumAt(const GrayImage& lum, double x, double y) {
    return lum.At(static_cast<int>(x * kSuper), static_cast<int>(y * kSuper));
}

TEST(Relief, StrandCoversItsLengthTimesItsWidth) {
    Relief r(0, 0, 40, 20, kSuper);
    StrandStyle st;
    st.width = 1.0;
    st.taper = 0.0;
    st.fadeTip = 0.0;
    // The base height is zero everywhere, as only coverage matters here.
    r.Strand({QPointF(5, 10), QPointF(20, 10), QPointF(35, 10)}, st,
             [](double, double) { return 0.0; });
    // 30 x 1 plus the two round half-pixel caps.
    EXPECT_NEAR(CoveredArea(r), 30.0 + 3.14159 * 0.25, 0.6);
    EXPECT_NEAR(r.Alpha(20 * kSuper, 10 * kSuper), 1.0, 1e-9);
    // 13 is three pixels below the axis and 38 is three beyond the end, both well clear of the
    // strand and its caps.
    EXPECT_EQ(r.Alpha(20 * kSuper, 13 * kSuper), 0.0);
    EXPECT_EQ(r.Alpha(38 * kSuper, 10 * kSuper), 0.0);
}

TEST(Relief, HairFinerThanASampleCoversAShareOfIt) {
    Relief r(0, 0, 40, 20, kSuper);
    StrandStyle st;
    // 0.1 pixel is 0.4 of a sample, so samples must take partial alpha; counting them as all or
    // nothing would lose the hair or make it too thick.
    st.width = 0.1; // less than half a sample
    st.taper = 0.0;
    st.fadeTip = 0.0;
    r.Strand({QPointF(5, 10.1), QPointF(35, 10.1)}, st, [](double, double) { return 0.0; });
    EXPECT_NEAR(CoveredArea(r), 30.0 * 0.1, 0.3);
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            ASSERT_LT(r.Alpha(x, y), 0.5);
}

TEST(Relief, TaperedStrandThinsTowardsItsTip) {
    Relief r(0, 0, 40, 20, kSuper);
    StrandStyle st;
    st.width = 2.0;
    st.taper = 0.8;
    st.fadeTip = 0.0;
    r.Strand({QPointF(5, 10), QPointF(35, 10)}, st, [](double, double) { return 0.0; });
    // Adds up one column of samples and divides by kSuper, giving the strand's thickness in pixels
    // at that x.
    auto thickness = [&](double x) {
        double sum = 0.0;
        for (int y = 0; y < r.Height(); ++y)
            sum += r.Alpha(static_cast<int>(x * kSuper), y);
        return sum / kSuper;
    };
    EXPECT_NEAR(thickness(6), 2.0, 0.3);
    // With a taper that runs evenly along the strand, the width here would be about 2 * (1 - 0.8 *
    // 28 / 30) = 0.5.
    EXPECT_LT(thickness(33), 0.8);
}

TEST(Relief, StrandLiesOnWhatIsUnderIt) {
    Relief r(0, 0, 40, 20, kSuper);
    StrandStyle st;
    st.width = 1.0;
    st.lift = 0.5;
    // The base rises with x, so the two heights below differ by 20; a strand that took its base
    // once, at its start, would fail.
    r.Strand({QPointF(5, 10), QPointF(35, 10)}, st, [](double x, double) { return x; });
    // The strand's height is the base under it plus its own round back.
    EXPECT_NEAR(r.At(10 * kSuper, 10 * kSuper).height, 10.0 + 0.5, 0.3);
    EXPECT_NEAR(r.At(30 * kSuper, 10 * kSuper).height, 30.0 + 0.5, 0.3);
}

TEST(Relief, SlopeTurnedTowardsTheLightIsBrighter) {
    // A ridge running down the middle, its left side facing the light.
    Relief r(0, 0, 40, 40, kSuper);
    r.Lay(Rect(0, 0, 40, 40), [](double x, double, Surface& s) {
        // The height falls by 0.5 for each pixel away from x = 20, so the left side has the normal
        // (-0.5, 0, 1) used below. The light's ray rises about 0.95 for each pixel in x, more than
        // the slope, so the ridge does not shade its own right side.
        s.height = 10.0 - 0.5 * std::abs(x - 20.0);
        s.albedo = 0.5;
    });
    GrayImage lum;
    r.Shade(KeyOnly(), lum);
    const double lit = LumAt(lum, 15, 20);
    const double away = LumAt(lum, 25, 20);
    EXPECT_GT(lit, away + 0.1);
    // Lambert: the albedo times the cosine to the light, plus the ambient.
    const Vec3 n = Normalized({-0.5, 0.0, 1.0});
    const Lighting l = KeyOnly();
    // The cosine is about 0.752 and the ambient part 0.096, so lit should be near 0.42.
    EXPECT_NEAR(lit, 0.5 * (Dot(n, l.key) + l.ambient * (0.6 + 0.4 * n.z)), 0.01);
}

TEST(Relief, RaisedBlockCastsItsShadowAwayFromTheLight) {
    Relief r(0, 0, 60, 60, kSuper);
    r.Lay(Rect(0, 0, 60, 60), [](double x, double y, Surface& s) {
        // A block 4 pixels wide and 8 high. Its shadow moves 0.58 / 0.55 in x and 0.6 / 0.55 in y
        // for each unit of height, so it reaches about 8.4 and 8.7 pixels past the lower right
        // corner. That covers (36, 36) but not (55, 55).
        const bool block = x > 28 && x < 32 && y > 28 && y < 32;
        s.height = block ? 8.0 : 0.0;
        s.albedo = 0.5;
    });
    GrayImage lum;
    r.Shade(KeyOnly(), lum);
    const double open = LumAt(lum, 5, 5);
    const double upLeft = LumAt(lum, 24, 24);
    const double downRight = LumAt(lum, 36, 36);
    const double upRight = LumAt(lum, 36, 24);
    EXPECT_NEAR(upLeft, open, 1e-9);
    EXPECT_NEAR(upRight, open, 1e-9);
    // In full shadow only the ambient part is left, about 0.05 against 0.33 in the open.
    EXPECT_LT(downRight, 0.5 * open);
    // Out of reach of the block, the ground is lit again.
    EXPECT_NEAR(LumAt(lum, 55, 55), open, 1e-9);
}

TEST(Relief, HollowsGetLessAmbientLight) {
    Relief r(0, 0, 40, 40, kSuper);
    // A narrow groove down the middle, like a crease in cloth.
    r.Lay(Rect(0, 0, 40, 40), [](double x, double, Surface& s) {
        // The groove is one pixel wide, four samples, and its floor is level like the ground
        // around it.
        s.height = std::abs(x - 20.0) < 0.5 ? -3.0 : 0.0;
        s.albedo = 0.5;
    });
    Lighting ambientOnly = KeyOnly();
    // With the key light off, a cast shadow cannot be what darkens the groove.
    ambientOnly.keyLevel = 0.0;
    ambientOnly.ambient = 1.0;
    ambientOnly.occlusion = 0.3;
    GrayImage lum;
    r.Shade(ambientOnly, lum);
    EXPECT_LT(LumAt(lum, 20, 20), 0.8 * LumAt(lum, 5, 5));
}

TEST(Relief, CompositeTouchesOnlyWhatIsCovered) {
    GrayImage canvas(20 * kSuper, 10 * kSuper, 0.25);
    Relief r(0, 0, 20, 10, kSuper);
    r.Lay(Rect(0, 0, 10, 10), [](double, double, Surface& s) {
        s.height = 0.0;
        s.albedo = 1.0;
    });
    r.Composite(KeyOnly(), canvas);
    for (int y = 0; y < canvas.height; ++y) {
        // Compared exactly, since samples the relief does not cover must keep their value to the
        // last bit.
        for (int x = 10 * kSuper; x < canvas.width; ++x)
            ASSERT_EQ(canvas.At(x, y), 0.25) << x << "," << y;
    }
    // Level ground of albedo 1 gets about 0.55 from the key light and 0.1 from the ambient, well
    // above both 0.5 and the old 0.25.
    EXPECT_GT(canvas.At(5 * kSuper, 5 * kSuper), 0.5);
}

TEST(Relief, CompositeHonoursTheReliefsOrigin) {
    GrayImage canvas(30 * kSuper, 10 * kSuper, 0.25);
    Relief r(10, 0, 10, 10, kSuper);
    r.Lay(Rect(12, 2, 14, 4), [](double, double, Surface& s) { s.albedo = 1.0; });
    r.Composite(KeyOnly(), canvas);
    EXPECT_GT(canvas.At(13 * kSuper, 3 * kSuper), 0.5);
    // 3 is where the patch would land if the origin of 10 were ignored, and 23 if it were added
    // twice.
    EXPECT_EQ(canvas.At(3 * kSuper, 3 * kSuper), 0.25);
    EXPECT_EQ(canvas.At(23 * kSuper, 3 * kSuper), 0.25);
}

TEST(Relief, AdjustChangesOnlyWhatIsThere) {
    Relief r(0, 0, 20, 10, kSuper);
    r.Lay(Rect(0, 0, 10, 10), [](double, double, Surface& s) { s.albedo = 0.5; });
    // The adjusted area straddles the edge of the laid one at x = 10, so 7 lies in both, 2 only in
    // the laid part and 12 only in the adjusted part.
    r.Adjust(Rect(5, 0, 15, 10), [](double, double, Surface& s) { s.albedo = 0.9; });
    EXPECT_NEAR(r.At(7 * kSuper, 5 * kSuper).albedo, 0.9, 1e-9);
    EXPECT_NEAR(r.At(2 * kSuper, 5 * kSuper).albedo, 0.5, 1e-9);
    EXPECT_EQ(r.Alpha(12 * kSuper, 5 * kSuper), 0.0);
}

TEST(Bezier, RunsFromTheFirstPointToTheLast) {
    const auto pts = Bezier(QPointF(1, 2), QPointF(3, 8), QPointF(7, -4), QPointF(9, 2), 10);
    // Ten steps have eleven end points.
    ASSERT_EQ(pts.size(), 11u);
    EXPECT_EQ(pts.front(), QPointF(1, 2));
    EXPECT_EQ(pts.back(), QPointF(9, 2));
    // Symmetric control points: the middle of the curve is the middle of the chord.
    EXPECT_NEAR(pts[5].x(), 5.0, 1e-12);
    EXPECT_NEAR(pts[5].y(), 2.0, 1e-12);
}

TEST(SpecularLobes, AreEighthAndThirtySecondPowers) {
    EXPECT_DOUBLE_EQ(Lobe8(0.9), std::pow(0.9, 8));
    EXPECT_DOUBLE_EQ(Lobe32(0.9), std::pow(0.9, 32));
    // An even power of -0.5 would be positive, 1/256 here, so negative cosines must be cut to zero
    // first or faces turned away would gleam.
    EXPECT_EQ(Lobe8(-0.5), 0.0);
    EXPECT_EQ(Lobe32(-0.5), 0.0);
    EXPECT_EQ(Lobe32(1.0), 1.0);
}

} // namespace
} // namespace artwork
