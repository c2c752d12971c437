#pragma once

#include "framework/forms/nativecontrol.h"
#include "framework/forms/wincontrol.h"
#include "framework/win32/handles.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace fw {
class MessageLoop;
}

namespace fw::win32 {

class FormWindow;
class GdiText;

// A framework control's window: a BUTTON (push button, check box or group box),
// or an EDIT with a msctls_updown32 inside its frame. What the user does to it
// reaches the control as a message through the loop's queue; what the control
// decides is set here.
class Win32Control : public NativeControl {
public:
    ~Win32Control() override;
    Win32Control(const Win32Control&) = delete;
    Win32Control& operator=(const Win32Control&) = delete;

    void SetBounds(const Rect& r) override;
    void SetText(const std::string& text) override;
    void SetChecked(bool checked) override;
    void SetFont(const Font& font) override;
    void SetFocus() override;
    void SetVisible(bool visible) override;

    WindowHandle Window() const { return window_; }
    // Enter on the focused control: true when it does something with it.
    virtual bool Activate() { return false; }
    // Tab has just put the focus here.
    virtual void TabbedInto() {}

    // What the control's window reports to its parent, handed on here.
    virtual void Command(unsigned /*code*/) {}
    virtual std::intptr_t Notify(const void* /*header*/) { return 0; }
    virtual void Scroll(unsigned /*code*/) {}

protected:
    Win32Control(WinControl& control, FormWindow& form, MessageLoop& loop, GdiText& text,
                 WindowHandle window);
    // The window's own messages before its class sees them; true when handled.
    virtual bool Filter(unsigned /*msg*/, std::uintptr_t /*wp*/, std::intptr_t /*lp*/,
                        std::intptr_t& /*result*/) {
        return false;
    }
    // Posts a message for the control, to be handled in its turn.
    void Post(std::function<void(WinControl&)> message);
    // Answers for a window inside this one (the spin edit's buttons).
    void Adopt(WindowHandle inner);

    WinControl& control_;
    FormWindow& form_;
    GdiText& text_;

private:
    static std::intptr_t __stdcall Proc(WindowHandle window, unsigned msg, std::uintptr_t wp,
                                        std::intptr_t lp);
    std::intptr_t OnMessage(unsigned msg, std::uintptr_t wp, std::intptr_t lp);

    MessageLoop& loop_;
    WindowHandle window_;
    void* classProc_; // the window class's own procedure
};

// Makes the window for a control, inside parent.
std::unique_ptr<Win32Control> CreateWin32Control(WinControl& control, WindowHandle parent,
                                                 FormWindow& form, MessageLoop& loop,
                                                 GdiText& text);

// A control's window reports to its parent with WM_COMMAND, WM_NOTIFY and
// WM_VSCROLL; a parent of ours hands such a message on to the control it is
// about. False for any other message, and for one about no control of ours.
bool ForwardToControl(unsigned msg, std::uintptr_t wp, std::intptr_t lp, std::intptr_t& result);

} // namespace fw::win32
