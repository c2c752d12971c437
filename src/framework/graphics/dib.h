#pragma once

#include "framework/graphics/surface.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace fw {

// Little-endian fields of stored images.
std::uint32_t ReadU32(std::span<const std::uint8_t> d, std::size_t at);
std::uint16_t ReadU16(std::span<const std::uint8_t> d, std::size_t at);

// The layout of an uncompressed device-independent bitmap of 1, 4, 8, 24 or 32
// bits a pixel, as bitmaps and icon images store it.
struct DibLayout {
    std::int32_t width = 0;
    std::int32_t height = 0; // always positive here
    bool bottomUp = true;
    std::uint16_t bits = 0;
    std::size_t paletteAt = 0;
    std::size_t colours = 0;
    std::size_t pixelsAt = 0;
    std::size_t stride = 0;
};

// Checks every field against the data it describes; nothing is read past the
// end. An icon's image counts its mask in its height. Raises EInvalidGraphic
// "Bitmap image is not valid".
DibLayout ParseDib(std::span<const std::uint8_t> d, bool icon);
void DecodeDib(std::span<const std::uint8_t> d, const DibLayout& l, Surface& out);

[[noreturn]] void InvalidBitmap();

} // namespace fw
