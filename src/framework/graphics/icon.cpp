/*
 * Turns the first directory entry of an icon file into ARGB pixels: the entry locates the image,
 * the bitmap code parses it and decodes its colours, and a last pass adds alpha from each pixel's
 * fourth byte or from the mask.
 */
#include "framework/graphics/icon.h"

#include "framework/graphics/dib.h"

namespace fw {

IconImage ReadIcon(std::span<const std::uint8_t> ico) {
    if (ico.size() < 22 || ReadU16(ico, 0) != 0 || ReadU16(ico, 2) != 1 || ReadU16(ico, 4) == 0)
        InvalidBitmap();
    const std::uint32_t size = ReadU32(ico, 14);
    const std::uint32_t offset = ReadU32(ico, 18);
    // Subtracting offset only once it is known to fit, instead of adding the two, keeps a huge
    // size from wrapping round.
    if (offset > ico.size() || size > ico.size() - offset) InvalidBitmap();
    const auto image = ico.subspan(offset, size);
    const DibLayout l = ParseDib(image, true);
    Surface colours;
    DecodeDib(image, l, colours);
    IconImage icon{l.width, l.height, {}};
    icon.Argb.resize(static_cast<std::size_t>(l.width) * l.height);
    // The mask follows the colour rows: one bit a pixel, set where transparent.
    const std::size_t maskStride = ((static_cast<std::size_t>(l.width) + 31) / 32) * 4;
    const std::size_t maskAt = l.pixelsAt + l.stride * static_cast<std::size_t>(l.height);
    // Without a complete mask, images of fewer than 32 bits come out fully opaque.
    const bool hasMask = maskAt + maskStride * static_cast<std::size_t>(l.height) <= image.size();
    for (std::int32_t y = 0; y < l.height; ++y) {
        for (std::int32_t x = 0; x < l.width; ++x) {
            std::uint32_t alpha = 0xFF;
            if (l.bits == 32) {
                alpha = image[l.pixelsAt + l.stride * static_cast<std::size_t>(l.height - 1 - y) +
                              static_cast<std::size_t>(x) * 4 + 3];
            } else if (hasMask) {
                const std::uint8_t m =
                    image[maskAt + maskStride * static_cast<std::size_t>(l.height - 1 - y) +
                          static_cast<std::size_t>(x) / 8];
                // The leftmost pixel is the high bit: x = 10 tests 0x20 of byte 1.
                if (m & (0x80 >> (x % 8))) alpha = 0;
            }
            icon.Argb[static_cast<std::size_t>(y) * l.width + x] =
                alpha << 24 | colours.Pixel(x, y);
        }
    }
    return icon;
}

} // namespace fw
