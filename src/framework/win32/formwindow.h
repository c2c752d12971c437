#pragma once

#include "framework/forms/backend.h"
#include "framework/win32/handles.h"
#include "framework/win32/surfacebitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace fw {
class Form;
class MessageLoop;
} // namespace fw

namespace fw::win32 {

class Win32Backend;

// The window an owner's handle names, as Windows takes an owner: a window inside
// another is owned through its top-level window. Nothing when it names no window.
WindowHandle OwnerOf(std::uint64_t handle);

// The window of a form: shows the form's surface, turns the platform's input
// into the form's messages, which wait in the loop's queue, and holds the
// windows of the form's controls.
class FormWindow final : public NativeWindow {
public:
    // Registers the window class of every form's window, once per process.
    static bool RegisterWindowClass();
    // The form window that window is, or lies inside; nothing for another's.
    static FormWindow* Containing(WindowHandle window);

    // Creates the window, hidden; a child of the form's parent window if it has
    // one. Raises Exception when the system makes no window.
    FormWindow(Win32Backend& backend, Form& form, MessageLoop& loop);
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    void Show(const Placement& placement) override;
    void Hide() override;
    void SetCaption(const std::string& caption) override;
    void SetClientSize(Size size) override;
    void Present(const std::vector<Rect>& dirty) override;
    void BringToFront() override;
    std::uint64_t Handle() const override;
    std::unique_ptr<NativeControl> CreateControl(WinControl& control) override;
    void SetTabOrder(const std::vector<WinControl*>& order) override;

    // For the controls: an id for a new control's window, the control that took
    // the focus, and the form's surface under a window inside ours, put on a DC
    // of that window.
    int NextControlId() { return nextControlId_++; }
    void ControlFocused(WindowHandle control) { lastFocus_ = control; }
    void PaintSurfaceUnder(WindowHandle inner, DcHandle dc);

    // For the message loop: Tab, Shift+Tab and Enter among the form's controls;
    // true when the key was used.
    bool DialogKey(unsigned key, bool shift);
    // The window of another program this one is a child of, if any.
    WindowHandle Host() const { return host_; }
    // The host's window went away without telling us (Windows destroys a child
    // of another program's window silently when that program ends).
    void HostGone();

private:
    static std::intptr_t __stdcall Proc(WindowHandle window, unsigned msg, std::uintptr_t wp,
                                        std::intptr_t lp);
    std::intptr_t OnMessage(unsigned msg, std::uintptr_t wp, std::intptr_t lp);
    void PostToForm(std::uint32_t msg, std::uintptr_t wp = 0, std::intptr_t lp = 0);
    // Copies the surface under area (our client pixels) onto dc, area's top left at to.
    void CopySurface(DcHandle dc, const Rect& area, Point to);
    void Paint();
    void Activated(bool active);
    // The owner takes input again, if we stopped it.
    void ReleaseOwner();

    Win32Backend& backend_;
    Form& form_;
    MessageLoop& loop_;
    WindowHandle window_ = nullptr;
    WindowHandle host_ = nullptr;
    WindowHandle lastFocus_ = nullptr;
    WindowHandle owner_ = nullptr;
    bool ownerDisabled_ = false; // by us, while we are shown
    SurfaceBitmap bitmap_;
    std::vector<WinControl*> tabOrder_;
    int nextControlId_ = 100;
    bool activateOnShow_ = false;
    bool fullScreen_ = false; // shown over the whole screen: the saver
    bool activeSinceShown_ = false;
    bool destroying_ = false;   // we are destroying the window ourselves
    bool goneReported_ = false; // the form was told its window is gone
};

} // namespace fw::win32
