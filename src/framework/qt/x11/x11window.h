#pragma once

#include "framework/geometry.h"
#include "framework/surface.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What only X11 gives the Qt backend: windows of other programs, their
// destruction, and pixels shared with the server.
namespace fw::qt::x11 {

class X11Presenter;

// True when Qt runs on an X server.
bool Active();

// Whether the X display named by DISPLAY opens; asked before Qt tries, which
// aborts the program when it cannot. When not, why, in a few words.
bool DisplayOpens(std::string& why);

// From now on (true) a connection to the X server that broke ends the program
// with exit code 0 where Qt would end it with 1; false before the connection goes.
void EndQuietlyWhenTheServerGoes(bool watch);

// The outer rectangle, in root coordinates, of a window that may belong to
// another program; nothing when the server has no such window.
std::optional<Rect> WindowRect(std::uint64_t window);

// True when a native event Qt hands over says that this window was destroyed.
bool IsDestroyOf(const void* event, std::uint64_t window);

// Whether windows can put their pixels on the server themselves, through
// memory it shares with us; asked of the server once.
bool DirectPresentation();
// Memory for window surfaces that the server reads directly.
PixelAllocator SharedPixelMemory();
// Presents a surface on a window of ours; nothing when it cannot.
std::unique_ptr<X11Presenter> CreatePresenter(std::uint64_t window);

} // namespace fw::qt::x11
