// Display: reading the screen and the cursor.
#include "internal.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <bit>
#include <stdexcept>

namespace e2e {

namespace detail {

namespace {
// Moves the bits selected by the mask down to bit 0 and rescales them to 0..255, rounding to
// nearest. With mask 0xf800 and pixel 0x8000, v is 16 and max is 31, so the result is (4080 + 15)
// / 31 = 132.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // An empty mask would make max zero and divide by it below.
    if (mask == 0) return 0;
    const unsigned long v = (pixel & mask) >> std::countr_zero(mask);
    const unsigned long max = (1ul << std::popcount(mask)) - 1;
    return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
}
} // namespace

std::vector<std::uint32_t> ToRgb(XImage* image, int width, int height) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height));
    // True when a pixel in memory is already a native 32-bit 0x00RRGGBB word, so it can be read
    // without XGetPixel.
    const bool direct =
        image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
        image->blue_mask == 0xff &&
        image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        // Rows start bytes_per_line apart, which may include padding, so the step is in bytes and
        // not in width.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
        for (int x = 0; x < width; ++x, ++i) {
            if (direct) {
                // The top byte belongs to no colour mask and may hold anything; it is cleared to
                // keep the 0x00RRGGBB form.
                out[i] = row[x] & 0xffffff;
            } else {
                const unsigned long p = XGetPixel(image, x, y);
                out[i] = Channel(p, image->red_mask) << 16 | Channel(p, image->green_mask) << 8 |
                         Channel(p, image->blue_mask);
            }
        }
    }
    return out;
}

} // namespace detail

std::vector<std::uint32_t> Display::Grab(int x, int y, int width, int height) const {
    const Size screen = ScreenSize();
    // A rectangle may touch the far edges: on a screen 800 wide, x 790 with width 10 passes and
    // width 11 throws.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > screen.width ||
        y + height > screen.height)
        throw std::out_of_range("grab " + std::to_string(width) + "x" + std::to_string(height) +
                                "+" + std::to_string(x) + "+" + std::to_string(y) +
                                " lies outside the screen");
    detail::ErrorTrap trap(display_);
    XImage* image = XGetImage(display_, Root(), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // The image can be null or an X error can be trapped; an image that did arrive is released
    // before throwing.
    if (!image || trap.Failed()) {
        if (image) XDestroyImage(image);
        throw std::runtime_error("cannot read the screen of '" + name_ + "'");
    }
    std::vector<std::uint32_t> pixels = detail::ToRgb(image, width, height);
    XDestroyImage(image);
    return pixels;
}

std::uint32_t Display::Pixel(int x, int y) const {
    return Grab(x, y, 1, 1).front();
}

std::vector<std::uint32_t> Display::GrabScreen() const {
    const Size s = ScreenSize();
    return Grab(0, 0, s.width, s.height);
}

void Display::SaveScreenshot(const std::filesystem::path& path) const {
    const Size s = ScreenSize();
    SavePng(path, s.width, s.height, GrabScreen());
}

bool Display::CursorIsHidden() const {
    XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
    if (!cursor) throw std::runtime_error("cannot read the cursor image");
    bool transparent = true;
    // A cursor image with no pixels counts as hidden, since the loop then finds nothing opaque.
    const std::size_t n = static_cast<std::size_t>(cursor->width) * cursor->height;
    for (std::size_t i = 0; i < n && transparent; ++i)
        if ((cursor->pixels[i] >> 24) & 0xff) transparent = false;
    XFree(cursor);
    return transparent;
}

} // namespace e2e
