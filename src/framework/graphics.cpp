/*
 * Turns bitmap, JPEG and icon data into pixels and holds the result for image controls. Bitmaps
 * and icons share one path: ParseDib checks the header and works out where the colour table and
 * rows lie, then DecodeDib reads the rows relying on that layout. JpegImage takes the size at
 * loading and decodes at the first call of Pixels. Picture owns one graphic at a time, and
 * LoadFromData swaps it only after the new data has been read, so an exception leaves the old
 * picture in place.
 */
#include "framework/graphics.h"

#include "framework/exceptions.h"

#include <cstring>

namespace fw {

namespace {

// Puts the bytes together lowest first, whatever the host's byte order. It does not check the
// range: the caller makes sure that at + 3 lies inside d.
std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
           static_cast<std::uint32_t>(d[at + 2]) << 16 |
           static_cast<std::uint32_t>(d[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}

[[noreturn]] void InvalidBitmap() {
    throw EInvalidGraphic("Bitmap image is not valid");
}

// The layout of an uncompressed bitmap of 1, 4, 8, 24 or 32 bits a pixel.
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

// Checks every field against the data it describes; nothing is read past the end.
DibLayout ParseDib(std::span<const std::uint8_t> d, bool icon) {
    if (d.size() < 40) InvalidBitmap();
    const std::uint32_t headerSize = U32(d, 0);
    if (headerSize < 40 || headerSize > d.size()) InvalidBitmap();
    DibLayout l;
    const auto w = static_cast<std::int32_t>(U32(d, 4));
    auto h = static_cast<std::int32_t>(U32(d, 8));
    l.bits = U16(d, 14);
    const std::uint32_t compression = U32(d, 16);
    std::uint32_t used = U32(d, 32);
    // INT32_MIN is refused because negating it below would overflow.
    if (U16(d, 12) != 1 || compression != 0 || w <= 0 || h == 0 || h == INT32_MIN) InvalidBitmap();
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 24 && l.bits != 32) InvalidBitmap();
    // A negative height marks rows stored top first; its size is the real height.
    if (h < 0) {
        if (icon) InvalidBitmap();
        l.bottomUp = false;
        h = -h;
    }
    if (icon) h /= 2; // an icon's height counts its mask too
    // Halving turns an icon height of 1 into 0, so the lower bound is tested again here.
    if (w > 32768 || h > 32768 || h <= 0) InvalidBitmap();
    l.width = w;
    l.height = h;
    if (l.bits <= 8) {
        const std::size_t max = std::size_t{1} << l.bits;
        // A count of 0 stands for a full table: 2 colours at 1 bit, 16 at 4 bits, 256 at 8 bits.
        if (used == 0) used = static_cast<std::uint32_t>(max);
        if (used > max) InvalidBitmap();
        l.colours = used;
    }
    l.paletteAt = headerSize;
    l.pixelsAt = l.paletteAt + l.colours * 4;
    // Rows are padded to whole groups of four bytes. Five pixels of 24 bits are 120 bits; (120 +
    // 31) / 32 is 4, so the stride is 16 bytes.
    l.stride = ((static_cast<std::size_t>(w) * l.bits + 31) / 32) * 4;
    if (l.pixelsAt + l.stride * static_cast<std::size_t>(h) > d.size()) InvalidBitmap();
    return l;
}

void DecodeDib(std::span<const std::uint8_t> d, const DibLayout& l, Surface& out) {
    out = Surface(l.width, l.height);
    for (std::int32_t y = 0; y < l.height; ++y) {
        const std::int32_t stored = l.bottomUp ? l.height - 1 - y : y;
        const std::uint8_t* row =
            d.data() + l.pixelsAt + l.stride * static_cast<std::size_t>(stored);
        std::uint32_t* px = out.Row(y);
        for (std::int32_t x = 0; x < l.width; ++x) {
            std::uint32_t c = 0;
            if (l.bits >= 24) {
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * (l.bits / 8);
                c = static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 |
                    p[0];
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * l.bits;
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits a pixel, x = 0
                // gives shift 4, the high half, and x = 1 gives shift 0, the low half.
                const unsigned shift = 8 - l.bits - static_cast<unsigned>(bit % 8);
                const std::size_t index = (row[bit / 8] >> shift) & ((1u << l.bits) - 1);
                // An index past the colour table shows black.
                if (index < l.colours) c = U32(d, l.paletteAt + index * 4) & 0xFFFFFF;
            }
            px[x] = c;
        }
    }
}

} // namespace

void Bitmap::LoadFromDib(std::span<const std::uint8_t> dib) {
    const DibLayout l = ParseDib(dib, false);
    DecodeDib(dib, l, surface_);
    Changed();
}

void Bitmap::LoadFromResourceName(const Resources& resources, std::string_view name) {
    LoadFromDib(resources.Find(name));
}

void Bitmap::Assign(const Graphic& source) {
    if (&source == this) return;
    surface_ = source.Pixels();
    Changed();
}

const Surface& JpegImage::Pixels() const {
    if (!decoded_) {
        std::int32_t w = 0, h = 0;
        // If this throws, decoded_ stays false and the next call tries again.
        ReadJpeg(data_, w, h, &pixels_);
        decoded_ = true;
    }
    return pixels_;
}

void JpegImage::LoadFromBytes(std::span<const std::uint8_t> data) {
    std::int32_t w = 0, h = 0;
    // The header is read before any member changes, so data that fails here leaves the earlier
    // picture whole.
    ReadJpeg(data, w, h, nullptr);
    data_.assign(data.begin(), data.end());
    width_ = w;
    height_ = h;
    pixels_ = Surface();
    decoded_ = false;
}

fw::Bitmap& Picture::Bitmap() {
    auto* bitmap = dynamic_cast<fw::Bitmap*>(graphic_.get());
    if (!bitmap) {
        auto fresh = std::make_unique<fw::Bitmap>();
        bitmap = fresh.get();
        graphic_ = std::move(fresh);
        Changed();
    }
    // Set on every call, this replaces any handler the bitmap had. It holds the picture's address,
    // so it is valid only while the picture stays where it is.
    bitmap->OnChange = [this] { Changed(); };
    return *bitmap;
}

void Picture::LoadFromData(std::span<const std::uint8_t> data) {
    // The shortest valid data is the length byte, the name and four count bytes: for "TJPEGImage",
    // 1 + 10 + 4 = 15 bytes.
    if (data.empty() || data.size() < 1u + data[0] + 4u)
        throw EInvalidGraphic("Picture data is not valid");
    const std::string_view name(reinterpret_cast<const char*>(data.data() + 1), data[0]);
    const std::size_t countAt = 1u + data[0];
    const std::uint32_t count = U32(data, countAt);
    // The check above keeps this subtraction from wrapping. Bytes after the counted data are
    // ignored.
    if (count > data.size() - countAt - 4) throw EInvalidGraphic("Picture data is not valid");
    const auto body = data.subspan(countAt + 4, count);
    if (name != "TJPEGImage") throw EInvalidGraphic("Unknown picture class " + std::string(name));
    auto jpeg = std::make_unique<JpegImage>();
    jpeg->LoadFromBytes(body);
    graphic_ = std::move(jpeg);
    Changed();
}

IconImage ReadIcon(std::span<const std::uint8_t> ico) {
    // A 6-byte file header and the 16-byte entry of the first image make 22 bytes; the size lies 8
    // bytes into that entry and the offset 12.
    if (ico.size() < 22 || U16(ico, 0) != 0 || U16(ico, 2) != 1 || U16(ico, 4) == 0)
        InvalidBitmap();
    const std::uint32_t size = U32(ico, 14);
    const std::uint32_t offset = U32(ico, 18);
    // Testing the offset first keeps the subtraction from wrapping, where a sum of the two could
    // overflow.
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
    // An image that ends before its mask is accepted, and below 32 bits it comes out opaque.
    const bool hasMask = maskAt + maskStride * static_cast<std::size_t>(l.height) <= image.size();
    for (std::int32_t y = 0; y < l.height; ++y) {
        for (std::int32_t x = 0; x < l.width; ++x) {
            std::uint32_t alpha = 0xFF;
            if (l.bits == 32) {
                // DecodeDib drops the fourth byte of a pixel, so alpha is read from the data
                // again. Rows count from the bottom, since ParseDib refuses top-first icons.
                alpha = image[l.pixelsAt + l.stride * static_cast<std::size_t>(l.height - 1 - y) +
                              static_cast<std::size_t>(x) * 4 + 3];
            } else if (hasMask) {
                const std::uint8_t m =
                    image[maskAt + maskStride * static_cast<std::size_t>(l.height - 1 - y) +
                          static_cast<std::size_t>(x) / 8];
                // The leftmost pixel is the highest bit: x = 10 tests 0x20 in the row's second
                // byte.
                if (m & (0x80 >> (x % 8))) alpha = 0;
            }
            icon.Argb[static_cast<std::size_t>(y) * l.width + x] =
                alpha << 24 | colours.Pixel(x, y);
        }
    }
    return icon;
}

} // namespace fw
