// Plain image buffers and the pixel operations the renderers share. Only +, -, *, / and sqrt
// touch pixel values, so results are the same on every x86-64 machine and at every -O level.
#pragma once

#include <cstdint>
#include <vector>

namespace artwork {

// One channel of doubles, nominally 0..1, row-major, top row first.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<double> px;

    GrayImage() = default;
    GrayImage(int w, int h, double fill = 0.0)
        : width(w), height(h), px(static_cast<std::size_t>(w) * h, fill) {}

    double& At(int x, int y) { return px[static_cast<std::size_t>(y) * width + x]; }
    double At(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
    // Value at (x, y) with coordinates clamped into the image.
    double Clamped(int x, int y) const;
    // Bilinear sample at pixel-centre coordinates (pixel i has its centre at i + 0.5).
    double Sample(double x, double y) const;
};

// 8-bit RGB, three bytes per pixel, row-major, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> px;

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w) * h * 3, 0) {}

    std::uint8_t* Pixel(int x, int y) { return &px[(static_cast<std::size_t>(y) * width + x) * 3]; }
    const std::uint8_t* Pixel(int x, int y) const {
        return &px[(static_cast<std::size_t>(y) * width + x) * 3];
    }
};

// Area-averaging reduction: every output pixel is the exact mean of the source area it covers
// (fractional pixels weighted by overlap). Requires 0 < dw <= width and 0 < dh <= height.
RgbImage AreaReduce(const RgbImage& src, int dw, int dh);
GrayImage AreaReduce(const GrayImage& src, int dw, int dh);

// Box blur of the given radius (window 2r+1) along both axes, edges clamped.
void BoxBlur(GrayImage& img, int radius);
// Three box passes: close to a Gaussian with deviation about radius * 1.
void SoftBlur(GrayImage& img, int radius);

double Clamp01(double v);
std::uint8_t ToByte(double v); // 0..1 -> 0..255, rounded, clamped
double Smoothstep(double e0, double e1, double x);
double Mix(double a, double b, double t);

// Smooth value noise in [0, 1): lattice values at integer points, smoothstep interpolation.
double ValueNoise(std::uint64_t seed, double x, double y);
// Sum of octaves of value noise, normalised to [0, 1).
double FractalNoise(std::uint64_t seed, double x, double y, int octaves);

} // namespace artwork
