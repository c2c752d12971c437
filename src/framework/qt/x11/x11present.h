#pragma once

#include "framework/core/geometry.h"
#include "framework/graphics/surface.h"

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace fw::qt::x11 {

class SharedPixels;

// Puts rectangles of a form's surface on its X window through shared memory,
// past Qt's backing store: nothing waits for the server to finish.
class X11Presenter {
public:
    // Pixel memory shared with the X server: a window surface that lives in it
    // is presented without being copied at all. Nothing when the server has no
    // shared memory for us.
    static PixelAllocator SharedMemory(xcb_connection_t* connection);

    // Nothing when the server lacks shared memory or the window's pixels are not
    // 32-bit little-endian 0x00RRGGBB, as the surface's are.
    static std::unique_ptr<X11Presenter> Create(xcb_connection_t* connection, std::uint32_t window);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    void Present(const Surface& surface, const std::vector<Rect>& rects);
    // Fills rectangles of the window with one colour (0x00RRGGBB).
    void Fill(const std::vector<Rect>& rects, Color color);

private:
    X11Presenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth);

    xcb_connection_t* connection_;
    std::uint32_t window_;
    std::uint8_t depth_;
    std::uint32_t gc_ = 0;
    // A surface in ordinary memory is copied into this one first.
    std::unique_ptr<SharedPixels> copy_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

} // namespace fw::qt::x11
