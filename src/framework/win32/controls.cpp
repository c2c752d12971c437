#include "framework/win32/controls.h"

#include "framework/core/loop.h"
#include "framework/core/unicode.h"
#include "framework/forms/button.h"
#include "framework/forms/checkbox.h"
#include "framework/forms/form.h"
#include "framework/forms/spinedit.h"
#include "framework/win32/formwindow.h"
#include "framework/win32/gditext.h"

#include <windows.h>

#include <commctrl.h>

namespace fw::win32 {

namespace {

// The window property that leads from a window to the control it belongs to.
constexpr const wchar_t* kControlProperty = L"fw.win32.control";

std::string WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8FromWide(text);
}

Win32Control* ControlOf(HWND window) {
    return window ? static_cast<Win32Control*>(GetPropW(window, kControlProperty)) : nullptr;
}

HWND MakeWindow(const wchar_t* cls, DWORD style, DWORD exStyle, HWND parent, int id) {
    return CreateWindowExW(exStyle, cls, L"", WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

} // namespace

Win32Control::Win32Control(WinControl& control, FormWindow& form, MessageLoop& loop, GdiText& text,
                           WindowHandle window)
    : control_(control), form_(form), text_(text), loop_(loop), window_(window),
      classProc_(nullptr) {
    if (!window_) return;
    SetPropW(window_, kControlProperty, this);
    classProc_ = reinterpret_cast<void*>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
}

Win32Control::~Win32Control() {
    // A window inside a group box may have gone with the group box already.
    if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK Win32Control::Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    Win32Control* control = ControlOf(window);
    if (!control || control->window_ != window) return DefWindowProcW(window, msg, wp, lp);
    return control->OnMessage(msg, wp, lp);
}

LRESULT Win32Control::OnMessage(unsigned msg, std::uintptr_t wp, std::intptr_t lp) {
    const HWND window = window_;
    const auto classProc = reinterpret_cast<WNDPROC>(classProc_);
    std::intptr_t result = 0;
    // What a control reports to its parent goes on to that control.
    if (ForwardToControl(msg, wp, lp, result)) return result;
    switch (msg) {
    case WM_SETFOCUS:
        form_.ControlFocused(window);
        Post([](WinControl& c) { c.UserFocused(); });
        break;
    case WM_NCDESTROY:
        RemovePropW(window, kControlProperty);
        window_ = nullptr;
        return CallWindowProcW(classProc, window, msg, wp, lp);
    default:
        break;
    }
    if (Filter(msg, wp, lp, result)) return result;
    return CallWindowProcW(classProc, window, msg, wp, lp);
}

void Win32Control::Post(std::function<void(WinControl&)> message) {
    WinControl* c = &control_;
    loop_.Post([c, message = std::move(message)] { message(*c); });
}

void Win32Control::Adopt(WindowHandle inner) {
    if (inner) SetPropW(inner, kControlProperty, this);
}

void Win32Control::SetBounds(const Rect& r) {
    if (window_) MoveWindow(window_, r.Left, r.Top, r.Width(), r.Height(), TRUE);
}

void Win32Control::SetText(const std::string& text) {
    if (window_) SetWindowTextW(window_, WideFromUtf8(CaptionWithoutAccelerators(text)).c_str());
}

void Win32Control::SetChecked(bool) {}

void Win32Control::SetFont(const Font& font) {
    if (window_) SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(text_.Get(font)), TRUE);
}

void Win32Control::SetFocus() {
    if (window_) ::SetFocus(window_);
}

void Win32Control::SetVisible(bool visible) {
    if (window_) ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
}

bool ForwardToControl(unsigned msg, std::uintptr_t wp, std::intptr_t lp, std::intptr_t& result) {
    if (msg != WM_COMMAND && msg != WM_NOTIFY && msg != WM_VSCROLL) return false;
    HWND from = nullptr;
    if (msg == WM_NOTIFY)
        from = reinterpret_cast<const NMHDR*>(lp)->hwndFrom;
    else
        from = reinterpret_cast<HWND>(lp);
    Win32Control* control = ControlOf(from);
    if (!control) return false;
    result = 0;
    if (msg == WM_COMMAND)
        control->Command(HIWORD(wp));
    else if (msg == WM_NOTIFY)
        result = control->Notify(reinterpret_cast<const void*>(lp));
    else
        control->Scroll(LOWORD(wp));
    return true;
}

namespace {

class PushButton final : public Win32Control {
public:
    PushButton(WinControl& control, HWND parent, FormWindow& form, MessageLoop& loop, GdiText& text)
        : Win32Control(
              control, form, loop, text,
              MakeWindow(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, parent, form.NextControlId())) {}
    void Command(unsigned code) override {
        if (code == BN_CLICKED) Post([](WinControl& c) { static_cast<Button&>(c).UserClicked(); });
    }
    // Not a default button, but Enter on a focused button presses it.
    bool Activate() override {
        Post([](WinControl& c) { static_cast<Button&>(c).UserClicked(); });
        return true;
    }
};

class CheckBoxControl final : public Win32Control {
public:
    CheckBoxControl(CheckBox& control, HWND parent, FormWindow& form, MessageLoop& loop,
                    GdiText& text)
        : Win32Control(
              control, form, loop, text,
              MakeWindow(L"BUTTON",
                         WS_TABSTOP | BS_AUTOCHECKBOX |
                             (control.Alignment == CheckAlignment::caption_left ? BS_LEFTTEXT : 0),
                         0, parent, form.NextControlId())) {
        SetChecked(control.Checked());
    }
    void SetChecked(bool checked) override {
        if (Window()) SendMessageW(Window(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // Only what the user does: setting the box from code sends nothing back.
    void Command(unsigned code) override {
        if (code != BN_CLICKED || !Window()) return;
        const bool checked = SendMessageW(Window(), BM_GETCHECK, 0, 0) == BST_CHECKED;
        Post([checked](WinControl& c) { static_cast<CheckBox&>(c).UserToggled(checked); });
    }
};

// A frame with a caption, and the parent of the controls inside it. The labels
// inside are drawn on the form's surface, which shows through: its background is
// that part of the surface.
class GroupBoxControl final : public Win32Control {
public:
    GroupBoxControl(WinControl& control, HWND parent, FormWindow& form, MessageLoop& loop,
                    GdiText& text)
        : Win32Control(control, form, loop, text,
                       MakeWindow(L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                                  parent, form.NextControlId())) {}

protected:
    bool Filter(unsigned msg, std::uintptr_t wp, std::intptr_t, std::intptr_t& result) override {
        if (msg != WM_ERASEBKGND) return false;
        form_.PaintSurfaceUnder(Window(), reinterpret_cast<HDC>(wp));
        result = 1;
        return true;
    }
};

// The edit field of a spin edit, with its two buttons inside its frame on the
// right. What the user does to the text is put to the control, which decides;
// the arrow keys and the buttons step, the buttons as long as they are held.
class SpinEditControl final : public Win32Control {
public:
    SpinEditControl(SpinEdit& control, HWND parent, FormWindow& form, MessageLoop& loop,
                    GdiText& text)
        : Win32Control(control, form, loop, text,
                       MakeWindow(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | WS_CLIPCHILDREN,
                                  WS_EX_CLIENTEDGE, parent, form.NextControlId())),
          spin_(control) {
        if (!Window()) return;
        // The buttons only report presses: no buddy, no arrow keys, no number of their own.
        buttons_ = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                   Window(), nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(buttons_, UDM_SETRANGE32, 0, 100);
        SendMessageW(buttons_, UDM_SETPOS32, 0, 50);
        Adopt(buttons_);
    }
    void SetText(const std::string& text) override {
        if (!Window() || WindowText(Window()) == text) return;
        settingText_ = true;
        SetWindowTextW(Window(), WideFromUtf8(text).c_str());
        settingText_ = false;
    }
    void SetBounds(const Rect& r) override {
        Win32Control::SetBounds(r);
        if (!Window()) return;
        RECT inside{};
        GetClientRect(Window(), &inside);
        // The buttons grow with the dialog's scale, as the system's own would.
        const Form* form = control_.ParentForm();
        const int width = form ? form->CurrentScale().Of(kButtonWidth) : kButtonWidth;
        MoveWindow(buttons_, inside.right - width, 0, width, inside.bottom, TRUE);
        SendMessageW(Window(), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width + 1));
    }
    void TabbedInto() override {
        if (Window()) SendMessageW(Window(), EM_SETSEL, 0, -1);
    }
    void Command(unsigned code) override {
        if (code != EN_CHANGE || settingText_ || !Window()) return;
        Post(
            [t = WindowText(Window())](WinControl& c) { static_cast<SpinEdit&>(c).UserEdited(t); });
    }
    std::intptr_t Notify(const void* header) override {
        const auto* change = static_cast<const NMUPDOWN*>(header);
        if (change->hdr.code != UDN_DELTAPOS) return 0;
        // The first step of a press is the press; the buttons' own repeats are not
        // wanted: the control repeats by its own rules until the release.
        if (pressed_ == 0) {
            pressed_ = change->iDelta > 0 ? 1 : -1;
            Post([d = pressed_](WinControl& c) { static_cast<SpinEdit&>(c).UserButton(d, true); });
        }
        return 1; // the buttons keep no position
    }
    void Scroll(unsigned code) override {
        if (code != SB_ENDSCROLL || pressed_ == 0) return;
        Post([d = pressed_](WinControl& c) { static_cast<SpinEdit&>(c).UserButton(d, false); });
        pressed_ = 0;
    }

protected:
    bool Filter(unsigned msg, std::uintptr_t wp, std::intptr_t, std::intptr_t& result) override {
        using Action = SpinEdit::EditAction;
        result = 0;
        switch (msg) {
        case WM_CHAR: {
            // One UTF-16 unit: half of a character beyond the basic plane is no digit.
            const auto unit = static_cast<char16_t>(wp);
            if (unit >= 0xD800 && unit <= 0xDFFF) return true;
            return !spin_.Permits(Action::Type, Utf8FromUtf16(std::u16string_view(&unit, 1)));
        }
        case WM_PASTE:
            return !spin_.Permits(Action::Paste);
        // Clearing deletes the selection by command, as a cut does, without the clipboard.
        case WM_CUT:
        case WM_CLEAR:
            return !spin_.Permits(Action::Cut);
        case WM_DROPFILES:
            return !spin_.Permits(Action::Drop);
        case WM_CONTEXTMENU:
            return true; // its Paste, Cut and Delete would go past the rules
        case WM_KEYDOWN:
            return KeyDown(static_cast<unsigned>(wp));
        default:
            return false;
        }
    }

private:
    bool KeyDown(unsigned key) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        if (key == VK_UP || key == VK_DOWN) {
            const int direction = key == VK_UP ? 1 : -1;
            Post([direction](WinControl& c) { static_cast<SpinEdit&>(c).UserArrowKey(direction); });
            return true;
        }
        if (shift && key == VK_INSERT) return !spin_.Permits(SpinEdit::EditAction::Paste);
        if (shift && key == VK_DELETE) return !spin_.Permits(SpinEdit::EditAction::Cut);
        return false;
    }

    static constexpr int kButtonWidth = 15;
    const SpinEdit& spin_;
    HWND buttons_ = nullptr;
    bool settingText_ = false;
    int pressed_ = 0; // the direction of the button held down, 0 for none
};

} // namespace

std::unique_ptr<Win32Control> CreateWin32Control(WinControl& control, WindowHandle parent,
                                                 FormWindow& form, MessageLoop& loop,
                                                 GdiText& text) {
    switch (control.Kind()) {
    case ControlKind::SpinEdit:
        return std::make_unique<SpinEditControl>(static_cast<SpinEdit&>(control), parent, form,
                                                 loop, text);
    case ControlKind::CheckBox:
        return std::make_unique<CheckBoxControl>(static_cast<CheckBox&>(control), parent, form,
                                                 loop, text);
    case ControlKind::GroupBox:
        return std::make_unique<GroupBoxControl>(control, parent, form, loop, text);
    case ControlKind::Button:
        break;
    }
    return std::make_unique<PushButton>(control, parent, form, loop, text);
}

} // namespace fw::win32
