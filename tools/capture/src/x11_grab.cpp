/*
 * Copies areas of an X screen into RGB images through Xlib. The constructor opens the display and
 * installs an error handler; Bounds and WindowRect then yield rectangles in root window
 * coordinates, and Grab reads such a rectangle from the root window. Protocol errors land in
 * lastError, which WindowRect clears before its requests and reads after them.
 */
#include "x11_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace capture {

namespace {

// A global, because Xlib's error handler is set for the whole process and takes no user data.
int lastError = 0;

int RecordError(::Display*, XErrorEvent* e) {
    lastError = e->error_code;
    return 0;
}

// Scales a channel read through `mask` to 0..255.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // Also keeps max from being 0, which would divide by zero below.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long v = (pixel & mask) >> shift;
    const unsigned long max = (1ul << bits) - 1;
    // Adding max / 2 rounds to nearest. With mask 0xf800 and pixel 0x8000, v is 16 and max is 31,
    // giving (4080 + 15) / 31 = 132.
    return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
}

} // namespace

Screen::Screen() {
    const char* name = std::getenv("DISPLAY");
    name_ = name ? name : "";
    if (name_.empty()) throw std::runtime_error("no X display: DISPLAY is not set");
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) throw std::runtime_error("cannot open X display '" + name_ + "'");
    // Xlib's default handler ends the program on a protocol error; with this one, a bad window id
    // can become an exception.
    XSetErrorHandler(RecordError);
}

Screen::~Screen() {
    if (display_) XCloseDisplay(display_);
}

bm::png::Rect Screen::Bounds() const {
    const int screen = DefaultScreen(display_);
    return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

bm::png::Rect Screen::WindowRect(unsigned long window) const {
    // Flushes out errors of earlier requests, so that lastError speaks only for the ones below.
    XSync(display_, False);
    lastError = 0;
    XWindowAttributes attrs;
    const Status ok = XGetWindowAttributes(display_, window, &attrs);
    int x = 0, y = 0;
    ::Window child = 0;
    if (ok) {
        // Maps the window's own origin to the root, as attrs.x and attrs.y are relative to the
        // parent.
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    }
    XSync(display_, False);
    if (!ok || lastError != 0)
        throw std::runtime_error("there is no window " + std::to_string(window) + " on '" + name_ +
                                 "'");
    const bm::png::Rect screen = Bounds();
    // Clips to the screen: a window at x = -50 with width 200 gives left 0, right 150 and width
    // 150.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + attrs.width, screen.width);
    const int bottom = std::min(y + attrs.height, screen.height);
    if (right <= left || bottom <= top)
        throw std::runtime_error("window " + std::to_string(window) + " is off screen");
    return {left, top, right - left, bottom - top};
}

bm::png::Image Screen::Grab(const bm::png::Rect& rect) const {
    const bm::png::Rect screen = Bounds();
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.x + rect.width > screen.width || rect.y + rect.height > screen.height)
        throw std::out_of_range("capture rectangle lies outside the screen");
    // Reads the root window, so other windows overlapping the area are captured too.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), rect.x, rect.y,
                              static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height),
                              AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error("cannot read the screen of '" + name_ + "'");
    bm::png::Image out(rect.width, rect.height);
    // Whole words can be copied only if the pixels are 32 bits wide, the masks match 0x00RRGGBB
    // and the byte order is the host's. Other layouts go through XGetPixel and Channel.
    const bool direct =
        image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
        image->blue_mask == 0xff &&
        image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    for (int y = 0; y < rect.height; ++y) {
        if (direct) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
            // The top byte is not part of the colour; leaving it in would make equal colours
            // compare as different in ChangedRect.
            for (int x = 0; x < rect.width; ++x)
                out.At(x, y) = row[x] & 0xffffff;
        } else {
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                out.At(x, y) = Channel(p, image->red_mask) << 16 |
                               Channel(p, image->green_mask) << 8 | Channel(p, image->blue_mask);
            }
        }
    }
    // Frees the pixel data along with the structure; out holds its own copy.
    XDestroyImage(image);
    return out;
}

} // namespace capture
