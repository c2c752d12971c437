#pragma once

#include "framework/core/geometry.h"
#include "framework/win32/handles.h"

#include <cstdint>

namespace fw::win32 {

// The pixels an inch Windows gives a monitor and a window, and the frames drawn
// for them. The program declares itself aware of each monitor's own scale; the
// calls for that came with Windows 8.1 and 10, so each is looked up when first
// needed, and where it is missing the system's single DPI stands in for all.
inline constexpr unsigned kDesignDpi = 96;

// The DPI of the monitor that holds the middle of this rectangle (screen pixels).
unsigned MonitorDpiAt(const Rect& where);
// The DPI a window is drawn at now.
unsigned WindowDpi(WindowHandle window);
// The window rectangle around a client rectangle, with the frame of that style
// drawn at that DPI.
Rect FrameAround(const Rect& client, std::uint32_t style, std::uint32_t exStyle, unsigned dpi);

} // namespace fw::win32
