#pragma once

#include "framework/forms/backend.h"
#include "framework/forms/control.h"
#include "framework/forms/message.h"
#include "framework/graphics/canvas.h"
#include "framework/graphics/font.h"
#include "framework/graphics/scale.h"
#include "framework/graphics/surface.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fw {

enum class BorderStyle { bsNone, bsSingle, bsSizeable };
enum class FormStyle { fsNormal, fsStayOnTop };
enum class WindowState { wsNormal, wsMaximized };
enum class Position { poDesigned, poDefault, poScreenCenter };
enum BorderIcon : std::uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

using KeyPressEvent = std::function<void(Component* Sender, char& Key)>;
using MouseMoveEvent =
    std::function<void(Component* Sender, std::uint32_t Shift, std::int32_t X, std::int32_t Y)>;
using WindowProcedure = std::function<void(Message&)>;

// A window of the program. Its client area is a retained surface: drawing on the
// form's canvas writes the surface, the paint cycle repaints what was
// invalidated, and only what changed is put on the screen. Left and Top are the
// window's place on the screen, Width and Height its client size.
class WinControl;
class MonitorCovers;

class Form : public Control {
public:
    explicit Form(Application& app, std::string name = {});
    ~Form() override;

    // What the layout sets.
    std::string Caption;
    BorderStyle Border = BorderStyle::bsSizeable;
    std::uint8_t BorderIcons = biSystemMenu | biMinimize | biMaximize;
    FormStyle Style = FormStyle::fsNormal;
    WindowState State = WindowState::wsNormal;
    fw::Position WindowPosition = fw::Position::poDesigned;
    // Shown over the whole screen, the form covers every other monitor too, each
    // with a plain window of its colour; what the user does there counts as done
    // on the form.
    bool BlankOtherMonitors = false;
    // The layout follows the desktop's scale factor: every place, size and font
    // is the design's times the factor of the monitor the form is on.
    bool Scaled = false;

    void SetColor(Color c);
    // The colour the paint cycle erases with: clNone and system colours resolved.
    Color EraseColor() const;

    std::int32_t ClientWidth() const { return Width(); }
    std::int32_t ClientHeight() const { return Height(); }
    // Setting the client size needs the window, which is created here if need be.
    void SetClientWidth(std::int32_t w);
    void SetClientHeight(std::int32_t h);
    // Lays out the design client size without touching the window.
    void SetDesignClientSize(std::int32_t w, std::int32_t h);

    std::uint64_t ParentWindow() const { return parentWindow_; }
    void SetParentWindow(std::uint64_t handle);
    // A window of another program that this form's window belongs to, while
    // that window is there (see Backend::OwnerWindowRect): it opens centred over
    // it, and that window takes no input while it is shown. 0 for none.
    std::uint64_t OwnerWindow() const { return ownerWindow_; }
    void SetOwnerWindow(std::uint64_t handle) { ownerWindow_ = handle; }

    NotifyEvent OnCreate;
    NotifyEvent OnShow;
    // The client size changed: set by the layout, or by the platform (a host
    // that resized the window this form lives in).
    NotifyEvent OnResize;
    KeyPressEvent OnKeyPress;
    MouseMoveEvent OnMouseMove;

    // Every message for the window passes through WindowProc, whose default is
    // WndProc, the form's normal handling.
    WindowProcedure WindowProc;
    virtual void WndProc(Message& m);
    void Perform(Message& m) { WindowProc(m); }
    void Perform(std::uint32_t msg, std::uintptr_t wp = 0, std::intptr_t lp = 0);

    // Where the window goes on this screen, as the form's settings say: inside
    // its parent window, over the whole screen when maximised, centred (over its
    // owner's window when it has one, kept on the screen), at the screen's
    // corner, or where the layout put it.
    fw::Placement WindowPlacement(const Rect& screen) const;

    // Closing the main form ends the program; any other form is hidden. While a
    // form over the whole screen or inside another program's window is shown (the
    // saver and its preview, which animate), the platform's timers are kept fine.
    void Close();
    void Show();
    void Hide();
    bool Shown() const { return shown_; }

    // The control that has the focus, if any. Moving the focus lets the control
    // that had it know it is being left.
    WinControl* ActiveControl() const { return active_; }
    void FocusControl(WinControl* control);
    // The controls that take the focus, in the order Tab visits them.
    std::vector<WinControl*> TabSequence() const;
    // The font the form's buttons and other controls start from.
    fw::Font Font{};

    fw::Canvas& Canvas() { return canvas_; }
    Surface& GetSurface() { return canvas_.GetSurface(); }
    void InvalidateRect(const Rect& r);
    void InvalidateAll() { InvalidateRect(surface_.Bounds()); }

    // The scale the layout is at now (1 for a form that is not Scaled).
    fw::Scale CurrentScale() const { return scale_; }

    // Lays every control out at that scale of its design, from the design, so
    // that no rounding adds up; the design is what the layout set before the
    // first time.
    void ChangeScale(const fw::Scale& s) override;

    // For the framework and its backends alone (BackendKey).
    //
    // The form's window, made (hidden) if need be.
    NativeWindow& Native(BackendKey) { return Native(); }
    // The platform gave the window this client size.
    void NativeResized(BackendKey, Size client);
    // The window moved to a monitor of another scale; a form that is Scaled lays
    // itself out again at that scale and takes the client size that gives.
    void NativeScaleChanged(BackendKey, const fw::Scale& s);
    // Monitors came, went or changed.
    void MonitorsChanged(BackendKey);
    void RunCreateHandler(BackendKey);
    // The paint cycle: the invalid rectangles painted, then the dirty ones presented.
    void PaintPending(BackendKey);
    void PresentDirty(BackendKey);
    const std::vector<Rect>& PendingDirty(BackendKey) const { return dirty_; }
    // The parts of an area of the window beyond the surface (a window the platform
    // made larger, or a form that keeps no pixels), which show the form's colour,
    // EraseColor().
    std::vector<Rect> BeyondSurface(BackendKey, const Rect& area) const {
        return Subtract(area, surface_.Bounds());
    }

protected:
    // A form that never draws: its window shows only its colour, which the
    // platform fills in, and it keeps no pixels.
    struct Plain {};
    Form(Application& app, std::string name, Plain);
    // Shows the window on this screen (screen pixels), as Show does on the primary one.
    void ShowWithin(const Rect& screen);
    void BoundsChanged(const Rect& old) override;

private:
    NativeWindow& Native();
    void ScaleLayout(const fw::Scale& s);
    void KeepFineTimers(bool keep);

    bool plain_ = false;
    fw::Scale scale_;
    std::optional<Size> designSize_;
    Color color_ = clBtnFace;
    std::uint64_t parentWindow_ = 0;
    std::uint64_t ownerWindow_ = 0;
    bool shown_ = false;
    bool fineTimers_ = false; // asked of the backend while shown
    Surface surface_;
    std::vector<Rect> invalid_;
    std::vector<Rect> dirty_;
    fw::Canvas canvas_;
    std::unique_ptr<NativeWindow> native_;
    WinControl* active_ = nullptr;
    std::unique_ptr<MonitorCovers> covers_;
};

} // namespace fw
