/*
 * Checks the numeric building blocks of the artwork: the random generator, area reduction,
 * blurring, interpolated sampling, noise and conversion to bytes. Inputs are small enough to work
 * out by hand, or have a property such as a mean that the operation must keep. Exact comparisons
 * are used where the result has to be reproducible, and narrow tolerances where sums of doubles
 * may round.
 */
#include "image.h"
#include "prng.h"

#include <gtest/gtest.h>

namespace artwork {
namespace {

TEST(SplitMix64, MatchesTheReferenceSequence) {
    // Reference values of SplitMix64 started from state 0.
    SplitMix64 r(0);
    EXPECT_EQ(r.Next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(r.Next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(r.Next(), 0x06C45D188009454FULL);
}

TEST(SplitMix64, UniformStaysInRange) {
    SplitMix64 r(42);
    // lo and hi start at the opposite ends of the range, so the first draw replaces them both.
    double lo = 1.0, hi = 0.0, sum = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const double u = r.Uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        sum += u;
    }
    EXPECT_LT(lo, 0.01);
    EXPECT_GT(hi, 0.99);
    // The mean of 10000 uniform draws has a standard error of about 0.003, so 0.02 leaves ample
    // room; the fixed seed makes the outcome repeatable.
    EXPECT_NEAR(sum / 10000.0, 0.5, 0.02);
}

TEST(AreaReduce, FractionalCellsAreWeightedByOverlap) {
    RgbImage src(3, 1);
    const std::uint8_t values[3] = {0, 90, 180};
    for (int x = 0; x < 3; ++x)
        src.Pixel(x, 0)[0] = src.Pixel(x, 0)[1] = src.Pixel(x, 0)[2] = values[x];
    const RgbImage out = AreaReduce(src, 2, 1);
    ASSERT_EQ(out.width, 2);
    // Output cell 0 covers source [0, 1.5): (0 + 90 / 2) / 1.5 = 30; cell 1: (45 + 180) / 1.5.
    EXPECT_EQ(out.Pixel(0, 0)[0], 30);
    // The middle pixel is split evenly: cell 1 gets 45 from it and 180 from the last pixel, and
    // 225 / 1.5 = 150.
    EXPECT_EQ(out.Pixel(1, 0)[0], 150);
}

TEST(AreaReduce, WholeFactorIsTheBlockMean) {
    RgbImage src(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = src.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 10);
            p[1] = static_cast<std::uint8_t>(y * 20);
            p[2] = static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0);
        }
    }
    const RgbImage out = AreaReduce(src, 2, 2);
    EXPECT_EQ(out.Pixel(0, 0)[0], 5);
    EXPECT_EQ(out.Pixel(1, 0)[0], 25);
    EXPECT_EQ(out.Pixel(0, 1)[1], 50);
    EXPECT_EQ(out.Pixel(1, 1)[2], 128); // (255 * 2) / 4 = 127.5, rounded up
}

TEST(AreaReduce, KeepsConstantImagesAndMeans) {
    // 691 / 138 and 173 / 34 are both fractional, so the overlap weights must add up to one in
    // every cell for 0.4 to survive.
    GrayImage flat(691, 173, 0.4);
    const GrayImage small = AreaReduce(flat, 138, 34);
    for (double v : small.px)
        EXPECT_NEAR(v, 0.4, 1e-12);

    GrayImage ramp(10, 7);
    double sum = 0.0;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 10; ++x)
            sum += ramp.At(x, y) = x * 0.1 + y * 0.01;
    }
    const GrayImage r = AreaReduce(ramp, 3, 2);
    double rsum = 0.0;
    for (double v : r.px)
        rsum += v;
    // The six output cells cover equal areas of the 70 source pixels, so the plain means must
    // agree.
    EXPECT_NEAR(rsum / 6.0, sum / 70.0, 1e-12);
}

TEST(BoxBlur, PreservesFlatAreasAndSpreadsAPoint) {
    GrayImage img(9, 9, 0.0);
    // The 3 x 3 window of radius 1 shares 9.0 among nine pixels, leaving 1.0 in each.
    img.At(4, 4) = 9.0;
    BoxBlur(img, 1);
    for (int y = 3; y <= 5; ++y) {
        for (int x = 3; x <= 5; ++x)
            EXPECT_NEAR(img.At(x, y), 1.0, 1e-12);
    }
    EXPECT_EQ(img.At(2, 4), 0.0);
    GrayImage flat(5, 5, 0.7);
    // With radius 2 on a 5 x 5 image the window runs past the border almost everywhere, so this
    // also catches darkened edges.
    SoftBlur(flat, 2);
    for (double v : flat.px)
        EXPECT_NEAR(v, 0.7, 1e-12);
}

TEST(GrayImage, SampleInterpolatesBetweenCentres) {
    GrayImage img(2, 1);
    img.At(0, 0) = 0.0;
    img.At(1, 0) = 1.0;
    // Pixel centres lie at half-integers: 0.5 is the centre of pixel 0, 1.5 that of pixel 1, and
    // 1.0 is midway between them.
    EXPECT_DOUBLE_EQ(img.Sample(0.5, 0.5), 0.0);
    EXPECT_DOUBLE_EQ(img.Sample(1.0, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(img.Sample(1.5, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(img.Sample(5.0, 0.5), 1.0); // clamped
}

TEST(Noise, ValueNoiseIsSmoothAndReproducible) {
    EXPECT_EQ(ValueNoise(7, 3.25, 1.5), ValueNoise(7, 3.25, 1.5));
    EXPECT_NE(ValueNoise(7, 3.25, 1.5), ValueNoise(8, 3.25, 1.5));
    // At lattice points the noise equals the lattice value.
    EXPECT_DOUBLE_EQ(ValueNoise(7, 3.0, 2.0), LatticeValue(7, 3, 2));
    for (int i = 0; i < 100; ++i) {
        const double x = i * 0.37;
        EXPECT_LT(std::abs(ValueNoise(3, x, 0.5) - ValueNoise(3, x + 0.01, 0.5)), 0.03);
    }
}

TEST(Bytes, ToByteRoundsAndClamps) {
    EXPECT_EQ(ToByte(-0.5), 0);
    EXPECT_EQ(ToByte(0.0), 0);
    // 0.5 * 255 = 127.5, which rounds up.
    EXPECT_EQ(ToByte(0.5), 128);
    EXPECT_EQ(ToByte(1.0), 255);
    EXPECT_EQ(ToByte(3.0), 255);
}

} // namespace
} // namespace artwork
