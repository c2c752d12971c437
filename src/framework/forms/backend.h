#pragma once

#include "framework/core/clock.h"
#include "framework/core/geometry.h"
#include "framework/forms/placement.h"
#include "framework/graphics/scale.h"
#include "framework/graphics/surface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Form;
class MessageLoop;
class NativeControl;
class WinControl;
class Surface;
struct Font;
struct IconImage;

class Application;

// What opens the members of a form that only the framework and its backends use
// (NativeResized, PaintPending, ...): anyone may name it, but only the
// application, a backend and a backend's windows can make one, and pass it on to
// the helpers they make. The program's forms cannot reach those members.
class BackendKey {
    BackendKey() = default;
    friend class Application;
    friend class Backend;
    friend class NativeWindow;
};

// A form's window on the platform. The framework decides what the window does;
// this only carries it out.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    // Shows the window where the form's placement says; the backend reports the
    // client size it got through Form::NativeResized.
    virtual void Show(const Placement& placement) = 0;
    virtual void Hide() = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetClientSize(Size size) = 0;
    // Puts these rectangles of the form's surface on the screen.
    virtual void Present(const std::vector<Rect>& dirty) = 0;
    virtual void BringToFront() = 0;
    // The platform's id of the window.
    virtual std::uint64_t Handle() const = 0;
    // A window for a control of the form, inside its parent control's window.
    virtual std::unique_ptr<NativeControl> CreateControl(WinControl& control) = 0;
    // The order in which Tab visits the controls that take the focus.
    virtual void SetTabOrder(const std::vector<WinControl*>& order) = 0;

protected:
    static BackendKey Key() { return {}; }
};

struct TextExtent {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The primary screen, in screen pixels; it need not start at the origin.
    virtual Rect PrimaryScreen() = 0;
    // Every monitor of the desktop, the primary one among them, in screen pixels.
    virtual std::vector<Rect> Monitors() { return {PrimaryScreen()}; }
    // Called whenever monitors come, go or change; the handler only posts.
    virtual void SetMonitorsChangedHandler(std::function<void()> /*handler*/) {}
    // How many times their design size the desktop asks windows to be drawn on
    // the monitor that holds the middle of this rectangle (screen pixels).
    virtual fw::Scale DesktopScale(const Rect& /*where*/) { return {}; }
    virtual Point CursorPos() = 0;
    // The application-wide pointer: hidden or the platform's arrow.
    virtual void SetCursorHidden(bool hidden) = 0;
    virtual Color SystemColor(Color c) = 0;
    // Where windows keep their pixels: memory the display reads directly, if the
    // platform has such, or else (nullptr) ordinary memory.
    virtual PixelAllocator WindowPixelMemory() { return nullptr; }
    // The icon of every window of the program.
    virtual void SetApplicationIcon(const IconImage& icon) = 0;

    // Creates the form's window, hidden. With a foreign parent the window is made
    // its child; the parent's client size is then available from ParentClientSize.
    virtual std::unique_ptr<NativeWindow> CreateNativeWindow(Form& form, MessageLoop& loop) = 0;

    // The outer rectangle, in screen pixels, of a window that may belong to another
    // program; nothing when there is no such window.
    virtual std::optional<Rect> ForeignWindowRect(std::uint64_t handle) = 0;

    // The outer rectangle, in screen pixels, of another program's window that a
    // window of ours may belong to, as Windows' display settings own a saver's
    // settings dialog; nothing when there is no such window, or when the
    // platform's windows belong to no other program's.
    virtual std::optional<Rect> OwnerWindowRect(std::uint64_t) { return std::nullopt; }

    // The window a screen-saver host named for the saver to draw in (on X11 the
    // XSCREENSAVER_WINDOW variable): nothing when no host named one, 0 when what
    // was named is no window id. Whether that window exists is not checked here.
    virtual std::optional<std::uint64_t> SaverHostWindow() { return std::nullopt; }

    // Waits for outside events until the deadline (or, with none, until one comes)
    // and posts them to the loop.
    virtual void Wait(MessageLoop& loop, std::optional<Micros> deadline) = 0;

    // Timers to the millisecond are wanted (the first call with true) or no longer
    // wanted (as many calls with false): while a window that animates is shown. A
    // platform whose timers are always that fine has nothing to do.
    virtual void WantFineTimers(bool) {}

    // Called when the host asks the program to end (on Linux: SIGTERM, SIGINT or
    // SIGHUP). The handler only posts; it runs outside any message handling.
    virtual void SetTerminationHandler(std::function<void()> handler) = 0;

    // Text of a label: its extent and its drawing onto a surface, clipped.
    virtual TextExtent MeasureText(const Font& font, std::string_view text) = 0;
    virtual void DrawText(Surface& surface, const Rect& clip, Point origin, const Font& font,
                          std::string_view text) = 0;
    // The character height the platform uses for a font of height 0.
    virtual std::int32_t DefaultFontHeight() = 0;
    // The platform's short warning sound.
    virtual void Beep() {}

protected:
    static BackendKey Key() { return {}; }
};

} // namespace fw
