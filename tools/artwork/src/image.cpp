/*
 * Image sampling, shrinking and blurring, with the small numeric helpers and the noise built on
 * them. Reduction works out integer overlap weights per axis and combines them per pixel, while
 * the blurs run along rows and then columns in place. Reads beyond the border in sampling and
 * blurring repeat the nearest edge pixel. The noise blends lattice values that depend on the seed
 * and the cell, so no generator state is carried between calls.
 */
#include "image.h"

#include "prng.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace artwork {

// The image must not be empty, since the clamp needs an upper bound of at least 0.
double GrayImage::Clamped(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return At(x, y);
}

// Bilinear sampling with pixel centres at half coordinates: (0.5, 0.5) gives pixel (0, 0) exactly,
// and (1.0, 0.5) the mean of pixels (0, 0) and (1, 0). Flooring, rather than casting directly,
// keeps the fractions in 0..1 left of the first centre too.
double GrayImage::Sample(double x, double y) const {
    double fx = x - 0.5;
    double fy = y - 0.5;
    double flx = std::floor(fx);
    double fly = std::floor(fy);
    int x0 = static_cast<int>(flx);
    int y0 = static_cast<int>(fly);
    double tx = fx - flx;
    double ty = fy - fly;
    double top = Mix(Clamped(x0, y0), Clamped(x0 + 1, y0), tx);
    double bottom = Mix(Clamped(x0, y0 + 1), Clamped(x0 + 1, y0 + 1), tx);
    return Mix(top, bottom, ty);
}

namespace {

// For one axis: the overlap of output cell i with every source cell, in units where a source
// cell is `dst` long and an output cell is `src` long, so all weights are integers and the
// weights of one output cell add up to `src`.
struct Tap {
    int index;
    std::int64_t weight;
};

std::vector<std::vector<Tap>> AreaTaps(int src, int dst) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(dst));
    for (int i = 0; i < dst; ++i) {
        std::int64_t lo = static_cast<std::int64_t>(i) * src;
        std::int64_t hi = lo + src;
        // Starts at the first source cell that overlaps the output cell and stops at its far end.
        // Reducing 3 cells to 2 gives weights 2, 1 on cells 0, 1 and then 1, 2 on cells 1, 2, each
        // pair adding up to 3.
        for (std::int64_t k = lo / dst; k * dst < hi; ++k) {
            std::int64_t cellLo = k * dst;
            std::int64_t cellHi = cellLo + dst;
            std::int64_t w = std::min(hi, cellHi) - std::max(lo, cellLo);
            if (w > 0) taps[static_cast<std::size_t>(i)].push_back({static_cast<int>(k), w});
        }
    }
    return taps;
}

} // namespace

RgbImage AreaReduce(const RgbImage& src, int dw, int dh) {
    // Reduction only: neither side may grow, though it may stay the same.
    assert(dw > 0 && dh > 0 && dw <= src.width && dh <= src.height);
    auto tx = AreaTaps(src.width, dw);
    auto ty = AreaTaps(src.height, dh);
    // The products of the row and column weights for one output pixel add up to this, so a flat
    // area keeps its exact value.
    const std::int64_t total = static_cast<std::int64_t>(src.width) * src.height;
    RgbImage out(dw, dh);
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            std::int64_t sum[3] = {0, 0, 0};
            for (const Tap& v : ty[static_cast<std::size_t>(y)]) {
                for (const Tap& h : tx[static_cast<std::size_t>(x)]) {
                    const std::uint8_t* p = src.Pixel(h.index, v.index);
                    std::int64_t w = v.weight * h.weight;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += w * p[c];
                }
            }
            std::uint8_t* o = out.Pixel(x, y);
            // Adding half the divisor rounds to nearest, and integer sums keep the result free of
            // floating-point differences.
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<std::uint8_t>((sum[c] + total / 2) / total);
        }
    }
    return out;
}

GrayImage AreaReduce(const GrayImage& src, int dw, int dh) {
    assert(dw > 0 && dh > 0 && dw <= src.width && dh <= src.height);
    auto tx = AreaTaps(src.width, dw);
    auto ty = AreaTaps(src.height, dh);
    const double total = static_cast<double>(src.width) * src.height;
    GrayImage out(dw, dh);
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            double sum = 0.0;
            for (const Tap& v : ty[static_cast<std::size_t>(y)]) {
                for (const Tap& h : tx[static_cast<std::size_t>(x)]) {
                    // Same weights as the RGB version, but the result stays a double and is not
                    // rounded.
                    sum += static_cast<double>(v.weight * h.weight) * src.At(h.index, v.index);
                }
            }
            out.At(x, y) = sum / total;
        }
    }
    return out;
}

// A radius of 1 averages three pixels. The divisor stays the same at the borders because the
// clamped reads fill the window with edge pixels. The work grows with the radius, as each window
// is summed afresh.
void BoxBlur(GrayImage& img, int radius) {
    if (radius <= 0 || img.width == 0 || img.height == 0) return;
    const double norm = 1.0 / (2 * radius + 1);
    std::vector<double> line;
    // Rows.
    line.resize(static_cast<std::size_t>(img.width));
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            double s = 0.0;
            for (int k = -radius; k <= radius; ++k)
                s += img.Clamped(x + k, y);
            // Collected in a separate line first; writing straight back would feed blurred pixels
            // into the windows that follow.
            line[static_cast<std::size_t>(x)] = s * norm;
        }
        for (int x = 0; x < img.width; ++x)
            img.At(x, y) = line[static_cast<std::size_t>(x)];
    }
    // Columns.
    line.resize(static_cast<std::size_t>(img.height));
    for (int x = 0; x < img.width; ++x) {
        for (int y = 0; y < img.height; ++y) {
            double s = 0.0;
            for (int k = -radius; k <= radius; ++k)
                s += img.Clamped(x, y + k);
            line[static_cast<std::size_t>(y)] = s * norm;
        }
        for (int y = 0; y < img.height; ++y)
            img.At(x, y) = line[static_cast<std::size_t>(y)];
    }
}

// Repeated box blurs approach a Gaussian shape. Three passes reach 3 * radius pixels along each
// axis, and a radius of 0 or less leaves the image unchanged.
void SoftBlur(GrayImage& img, int radius) {
    for (int i = 0; i < 3; ++i)
        BoxBlur(img, radius);
}

double Clamp01(double v) {
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// Rounds to nearest after clamping: 0.5 becomes floor(127.5 + 0.5) = 128, and values above 1
// become 255.
std::uint8_t ToByte(double v) {
    return static_cast<std::uint8_t>(std::floor(Clamp01(v) * 255.0 + 0.5));
}

// The edges must differ, or the division has a zero divisor. With e0 greater than e1 the ramp runs
// downwards instead.
double Smoothstep(double e0, double e1, double x) {
    double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

// t is not clamped, so values outside 0..1 extrapolate beyond a and b.
double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}

double ValueNoise(std::uint64_t seed, double x, double y) {
    double flx = std::floor(x);
    double fly = std::floor(y);
    auto ix = static_cast<std::int64_t>(flx);
    auto iy = static_cast<std::int64_t>(fly);
    // Easing the fractions flattens the slope at the lattice lines, so neighbouring cells, which
    // share their corner values, join without a visible kink.
    double tx = Smoothstep(0.0, 1.0, x - flx);
    double ty = Smoothstep(0.0, 1.0, y - fly);
    double a = LatticeValue(seed, ix, iy);
    double b = LatticeValue(seed, ix + 1, iy);
    double c = LatticeValue(seed, ix, iy + 1);
    double d = LatticeValue(seed, ix + 1, iy + 1);
    return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

// Needs at least one octave, otherwise the final division is 0 / 0. Dividing by the summed
// amplitudes, 1 + 0.5 + 0.25 = 1.75 for three octaves, keeps the result in the range of a single
// octave.
double FractalNoise(std::uint64_t seed, double x, double y, int octaves) {
    double sum = 0.0;
    double amp = 1.0;
    double norm = 0.0;
    for (int o = 0; o < octaves; ++o) {
        // The seed offset gives the octaves different lattices, so their patterns do not line up
        // at the origin.
        sum += amp * ValueNoise(seed + static_cast<std::uint64_t>(o) * 7919U, x, y);
        norm += amp;
        amp *= 0.5;
        x *= 2.0;
        y *= 2.0;
    }
    return sum / norm;
}

} // namespace artwork
