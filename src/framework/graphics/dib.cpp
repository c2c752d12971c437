/*
 * Reads device-independent bitmaps in two steps. ParseDib checks the header against the data's
 * length and returns a DibLayout; DecodeDib then fills a surface from it without further checks of
 * the rows, so it must get the same data the layout came from. Malformed input ends in
 * InvalidBitmap, which throws.
 */
#include "framework/graphics/dib.h"

#include "framework/core/exceptions.h"

namespace fw {

std::uint32_t ReadU32(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
           static_cast<std::uint32_t>(d[at + 2]) << 16 |
           static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// Lowest byte first; the caller makes sure that at + 1 lies inside d.
std::uint16_t ReadU16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}

void InvalidBitmap() {
    throw EInvalidGraphic("Bitmap image is not valid");
}

DibLayout ParseDib(std::span<const std::uint8_t> d, bool icon) {
    if (d.size() < 40) InvalidBitmap();
    const std::uint32_t headerSize = ReadU32(d, 0);
    if (headerSize < 40 || headerSize > d.size()) InvalidBitmap();
    DibLayout l;
    const auto w = static_cast<std::int32_t>(ReadU32(d, 4));
    auto h = static_cast<std::int32_t>(ReadU32(d, 8));
    l.bits = ReadU16(d, 14);
    const std::uint32_t compression = ReadU32(d, 16);
    std::uint32_t used = ReadU32(d, 32);
    if (ReadU16(d, 12) != 1 || compression != 0 || w <= 0 || h == 0 || h == INT32_MIN)
        InvalidBitmap();
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 24 && l.bits != 32) InvalidBitmap();
    if (h < 0) {
        if (icon) InvalidBitmap();
        l.bottomUp = false;
        // The height is kept positive from here on, with the row order in bottomUp alone.
        h = -h;
    }
    if (icon) h /= 2; // an icon's height counts its mask too
    if (w > 32768 || h > 32768 || h <= 0) InvalidBitmap();
    l.width = w;
    l.height = h;
    if (l.bits <= 8) {
        const std::size_t max = std::size_t{1} << l.bits;
        if (used == 0) used = static_cast<std::uint32_t>(max);
        if (used > max) InvalidBitmap();
        l.colours = used;
    }
    l.paletteAt = headerSize;
    // Table entries take four bytes each: a 40-byte header and 256 colours put the pixels at 40 +
    // 1024 = 1064.
    l.pixelsAt = l.paletteAt + l.colours * 4;
    l.stride = ((static_cast<std::size_t>(w) * l.bits + 31) / 32) * 4;
    // This check is what lets DecodeDib index rows freely; data beyond the last row is allowed.
    if (l.pixelsAt + l.stride * static_cast<std::size_t>(h) > d.size()) InvalidBitmap();
    return l;
}

void DecodeDib(std::span<const std::uint8_t> d, const DibLayout& l, Surface& out) {
    out = Surface(l.width, l.height);
    for (std::int32_t y = 0; y < l.height; ++y) {
        // The surface is filled from the top, so for a bottom-up bitmap of height 10, row 0 is
        // stored row 9.
        const std::int32_t stored = l.bottomUp ? l.height - 1 - y : y;
        const std::uint8_t* row =
            d.data() + l.pixelsAt + l.stride * static_cast<std::size_t>(stored);
        std::uint32_t* px = out.Row(y);
        for (std::int32_t x = 0; x < l.width; ++x) {
            std::uint32_t c = 0;
            if (l.bits >= 24) {
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * (l.bits / 8);
                // Bytes are stored blue, green, red; the fourth byte of a 32-bit pixel is dropped.
                c = static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 |
                    p[0];
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * l.bits;
                // At 1 bit a pixel, x = 10 lies in the second byte with shift 8 - 1 - 2 = 5.
                const unsigned shift = 8 - l.bits - static_cast<unsigned>(bit % 8);
                const std::size_t index = (row[bit / 8] >> shift) & ((1u << l.bits) - 1);
                // An index past the colour table shows black.
                if (index < l.colours) c = ReadU32(d, l.paletteAt + index * 4) & 0xFFFFFF;
            }
            px[x] = c;
        }
    }
}

} // namespace fw
