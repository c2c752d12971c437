#pragma once

#include "framework/core/geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace fw {

// Memory for a window's pixels that the platform provides, such as memory the
// display server reads directly.
class PixelMemory {
public:
    virtual ~PixelMemory() = default;
    virtual std::uint32_t* Pixels() = 0;
};
// Makes memory for count pixels, or nothing to use ordinary memory.
using PixelAllocator = std::function<std::unique_ptr<PixelMemory>(std::size_t count)>;

// A block of 32-bit pixels, 0x00RRGGBB, rows top first with no padding.
class Surface {
public:
    Surface() = default;
    Surface(std::int32_t width, std::int32_t height, Color fill = clBlack,
            PixelAllocator allocator = nullptr);
    // The platform's memory behind the pixels, if that is where they are.
    PixelMemory* Memory() const { return memory_.get(); }

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    Rect Bounds() const { return {0, 0, width_, height_}; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    // Keeps what fits of the old pixels; new area is filled with fill.
    void Resize(std::int32_t width, std::int32_t height, Color fill = clBlack);

    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;

    // Every way to write the pixels gives the surface a new version, unique among
    // all surfaces: an unchanged version means unchanged pixels.
    std::uint64_t Version() const { return version_; }

    std::uint32_t* Row(std::int32_t y) {
        Touch();
        return data_ + static_cast<std::size_t>(y) * width_;
    }
    const std::uint32_t* Row(std::int32_t y) const {
        return data_ + static_cast<std::size_t>(y) * width_;
    }
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const { return Row(y)[x]; }
    void SetPixel(std::int32_t x, std::int32_t y, std::uint32_t c) { Row(y)[x] = c; }
    std::uint32_t* Data() {
        Touch();
        return data_;
    }
    const std::uint32_t* Data() const { return data_; }

private:
    void Touch();
    void CopyPixels(const Surface& other);

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint32_t> heap_;
    std::unique_ptr<PixelMemory> memory_;
    PixelAllocator allocator_;
    std::uint32_t* data_ = nullptr;
    std::uint64_t version_ = 0;
};

// Raster-operation codes, as the platform numbers them.
using CopyMode = std::uint32_t;
inline constexpr CopyMode SRCCOPY = 0x00CC0020;     // S
inline constexpr CopyMode NOTSRCERASE = 0x001100A6; // NOT (S OR D)
inline constexpr CopyMode SRCAND = 0x008800C6;      // S AND D
inline constexpr CopyMode SRCINVERT = 0x00660046;   // S XOR D

// What a raster operation makes of one source and one destination pixel.
std::uint32_t ApplyRop(CopyMode mode, std::uint32_t src, std::uint32_t dst);

// Fills r (clipped to the surface) with c.
void FillSurface(Surface& s, const Rect& r, Color c);

// Copies src's rectangle from onto dst at (dstLeft, dstTop) under mode, clipped
// to both surfaces. Returns the destination rectangle actually written.
Rect CopySurface(Surface& dst, std::int32_t dstLeft, std::int32_t dstTop, const Surface& src,
                 const Rect& from, CopyMode mode);

// Where that copy lands, clipped to both surfaces (empty when nowhere), and the
// source pixel that goes to its top left corner.
struct CopyPlace {
    Rect to;
    std::int32_t sx = 0, sy = 0;
};
CopyPlace PlaceCopy(const Surface& dst, std::int32_t dstLeft, std::int32_t dstTop,
                    const Surface& src, const Rect& from);

// One row of such a copy: n pixels of s onto d under mode; and the same onto
// pixels that are all of the colour under, whatever d holds.
void CopyRow(CopyMode mode, std::uint32_t* d, const std::uint32_t* s, std::int32_t n);
void CopyRowOnto(CopyMode mode, std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                 Color under);

} // namespace fw
