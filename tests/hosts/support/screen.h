// The monitors of a test display, and which window shows where.
#pragma once

#include "e2e/harness.h"

#include <optional>
#include <string>
#include <vector>

namespace bm_hosts {

// Splits the display into `count` monitors side by side, each as wide as the display divided
// by `count`, with RandR's monitor objects (xrandr --setmonitor): Xvfb has one output, but
// the hosts that ask RandR or Xinerama for monitors see these. Returns their rectangles.
std::vector<e2e::Rect> MakeMonitors(const e2e::Xvfb& xvfb, int count);

// The deepest viewable window at a point of the screen, as the server finds it for the
// pointer: hosts that cover the screen through the composite overlay window are found too,
// though that window is in no list of the root's children.
e2e::WindowId WindowAt(const e2e::Display& display, e2e::Point point);

// Whether `window` is `ancestor` or lies inside it.
bool IsWithin(const e2e::Display& display, e2e::WindowId window, e2e::WindowId ancestor);

// A window id as hosts write it in XSCREENSAVER_WINDOW: decimal, or hexadecimal after 0x.
std::optional<e2e::WindowId> ParseWindowId(const std::string& text);

bool AllBlack(const std::vector<std::uint32_t>& pixels);

e2e::Point CentreOf(const e2e::Rect& r);

} // namespace bm_hosts
