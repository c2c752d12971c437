// Reading the screen of an X display.
#pragma once

#include "bm/png.h"

#include <string>

struct _XDisplay;

namespace capture {

class Screen {
public:
    // Opens $DISPLAY; throws std::runtime_error when it cannot.
    Screen();
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bm::png::Rect Bounds() const;

    // The rectangle a window covers on screen, in root coordinates, clipped to the
    // screen. Throws std::runtime_error when there is no such window or it is off screen.
    bm::png::Rect WindowRect(unsigned long window) const;

    // What is on screen inside `rect` (which must lie inside bounds()).
    bm::png::Image Grab(const bm::png::Rect& rect) const;

private:
    _XDisplay* display_ = nullptr;
    std::string name_;
};

} // namespace capture
