#pragma once

#include "framework/core/geometry.h"
#include "framework/graphics/surface.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What only X11 gives the Qt backend: windows of other programs, their
// destruction and resizing, the screen-saver host's window, input that passes
// through a window, and pixels shared with the server.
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

// The window a screen-saver host named in XSCREENSAVER_WINDOW: nothing when
// the variable is unset or empty, 0 when it holds no window id.
std::optional<std::uint64_t> SaverHostWindow();

// True when the server has window as a child of parent; false when either is gone.
bool IsChildOf(std::uint64_t window, std::uint64_t parent);

// Gives our window an empty input region: the pointer passes through it, and
// with the pointer over it the keys go to the window below, as if it were not
// there.
void PassInputThrough(std::uint64_t window);

// Asks the server to tell us when a window of another program is resized, and
// returns the size of its inside now; nothing when it is gone.
std::optional<Size> WatchSize(std::uint64_t window);
// True when a native event says that this window now has this inside size.
bool IsResizeOf(const void* event, std::uint64_t window, Size& size);

// The text of the X resources the desktop set for every program (what xrdb
// keeps on the root window): "Xft.dpi:\t144\n..."; empty when none are set.
std::string DesktopResources();

// Whether windows can put their pixels on the server themselves, through
// memory it shares with us; asked of the server once.
bool DirectPresentation();
// Memory for window surfaces that the server reads directly.
PixelAllocator SharedPixelMemory();
// Presents a surface on a window of ours; nothing when it cannot.
// A window of ours inside a window of another program (a screen-saver host's, a
// preview area), made straight on the X connection rather than through Qt: Qt sends
// every window it makes requests meant for a window manager (_NET_WM_STATE to the
// root window), which a host that grabs the screen logs as unexpected. The window
// takes no input (an empty input region: keys and clicks reach the host), tells us
// when it is exposed, destroyed, or asked to close. 0 when the parent is gone.
std::uint64_t CreateChildWindow(std::uint64_t parent, const Rect& client);
void DestroyChildWindow(std::uint64_t window);
void ShowChildWindow(std::uint64_t window, bool shown);
void ResizeChildWindow(std::uint64_t window, Size size);
// Whether the event is an exposure of that window, and of which part.
bool IsExposeOf(const void* event, std::uint64_t window, Rect& area);
// Whether the event is a WM_DELETE_WINDOW request sent to that window.
bool IsCloseRequestFor(const void* event, std::uint64_t window);

std::unique_ptr<X11Presenter> CreatePresenter(std::uint64_t window);

} // namespace fw::qt::x11
