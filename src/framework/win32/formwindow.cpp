#include "framework/win32/formwindow.h"

#include "framework/core/exceptions.h"
#include "framework/core/loop.h"
#include "framework/core/unicode.h"
#include "framework/forms/form.h"
#include "framework/win32/controls.h"
#include "framework/win32/dpi.h"
#include "framework/win32/win32backend.h"

#include <windows.h>

#include <algorithm>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace fw::win32 {

namespace {

constexpr const wchar_t* kWindowClass = L"fw.win32.Form";
// The window property that leads from a window to its form window.
constexpr const wchar_t* kFormProperty = L"fw.win32.form";

HWND ParentOf(const Form& form) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(form.ParentWindow()));
}

DWORD StyleFor(const Form& form, bool child) {
    const DWORD base = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (child) return base | WS_CHILD;
    if (form.Border == BorderStyle::bsNone) return base | WS_POPUP;
    DWORD style = base | WS_CAPTION;
    if (form.BorderIcons & biSystemMenu) {
        style |= WS_SYSMENU;
        if (form.BorderIcons & biMinimize) style |= WS_MINIMIZEBOX;
        if (form.BorderIcons & biMaximize) style |= WS_MAXIMIZEBOX;
    }
    if (form.Border == BorderStyle::bsSizeable) style |= WS_THICKFRAME;
    return style;
}

bool Topmost(const Form& form, bool child) {
    return !child && form.Style == FormStyle::fsStayOnTop;
}

DWORD ExStyleFor(const Form& form, bool child) {
    return Topmost(form, child) ? WS_EX_TOPMOST : 0;
}

// The window rectangle around a client rectangle, for a window of its own, its
// frame drawn at that DPI.
RECT Outer(const Rect& client, DWORD style, DWORD exStyle, unsigned dpi) {
    const Rect r = FrameAround(client, style, exStyle, dpi);
    return {r.Left, r.Top, r.Right, r.Bottom};
}

COLORREF ToColorRef(Color c) {
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

} // namespace

WindowHandle OwnerOf(std::uint64_t handle) {
    const auto window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
    return handle != 0 && IsWindow(window) ? GetAncestor(window, GA_ROOT) : nullptr;
}

bool FormWindow::RegisterWindowClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    // No background brush: every pixel comes from the form's surface.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

FormWindow* FormWindow::Containing(WindowHandle window) {
    for (HWND w = window; w; w = GetAncestor(w, GA_PARENT))
        if (auto* form = static_cast<FormWindow*>(GetPropW(w, kFormProperty))) return form;
    return nullptr;
}

FormWindow::FormWindow(Win32Backend& backend, Form& form, MessageLoop& loop)
    : backend_(backend), form_(form), loop_(loop) {
    const HWND parent = ParentOf(form);
    const bool child = parent && IsWindow(parent);
    const DWORD style = StyleFor(form, child);
    const DWORD exStyle = ExStyleFor(form, child);
    const Rect client = Bounds(form.Left(), form.Top(), form.ClientWidth(), form.ClientHeight());
    const RECT r = Outer(client, style, exStyle, MonitorDpiAt(client));
    // The window learns its object in WM_NCCREATE, before any other message.
    window_ = CreateWindowExW(exStyle, kWindowClass, WideFromUtf8(form.Caption).c_str(), style,
                              r.left, r.top, r.right - r.left, r.bottom - r.top,
                              child ? parent : nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) throw Exception("Error creating window");
    if (child) host_ = parent;
    if (backend_.BigIcon())
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(backend_.BigIcon()));
    if (backend_.SmallIcon())
        SendMessageW(window_, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(backend_.SmallIcon()));
}

FormWindow::~FormWindow() {
    destroying_ = true;
    // Before our window goes, so that Windows gives the owner the activation back.
    ReleaseOwner();
    backend_.UnwatchHost(*this);
    if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK FormWindow::Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetPropW(window, kFormProperty, self);
        self->window_ = window;
    }
    auto* self = static_cast<FormWindow*>(GetPropW(window, kFormProperty));
    if (!self) return DefWindowProcW(window, msg, wp, lp);
    return self->OnMessage(msg, wp, lp);
}

void FormWindow::PostToForm(std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    Form* form = &form_;
    loop_.Post([form, msg, wp, lp] { form->Perform(msg, wp, lp); });
}

LRESULT FormWindow::OnMessage(unsigned msg, std::uintptr_t wp, std::intptr_t lp) {
    const HWND window = window_;
    // What a control reports to its parent goes on to that control.
    if (std::intptr_t result = 0; ForwardToControl(msg, wp, lp, result)) return result;
    switch (msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers every pixel
    case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(window, &client);
        CopySurface(reinterpret_cast<HDC>(wp), Bounds(0, 0, client.right, client.bottom), {0, 0});
        return 0;
    }
    case WM_SIZE:
        if (wp != SIZE_MINIMIZED) form_.NativeResized(Key(), {LOWORD(lp), HIWORD(lp)});
        return 0;
    // The framework's messages are numbered as Windows numbers them.
    case WM_CHAR:
    case WM_MOUSEMOVE:
        PostToForm(msg, wp, lp);
        return 0;
    case WM_CLOSE:
        // Whether the window closes is the form's decision, made in its own time.
        PostToForm(msg);
        return 0;
    case WM_SYSCOMMAND:
        PostToForm(msg, wp, lp);
        // No screen saver starts over the saver; over the dialog or a preview,
        // Windows starts one as it would over any program.
        if ((wp & 0xFFF0) == SC_SCREENSAVE) {
            if (fullScreen_) return 0;
            break;
        }
        // Moving and the like are the system's work, but not for a window inside
        // another program's, and closing is the form's decision.
        if (host_ || (wp & 0xFFF0) == SC_CLOSE) return 0;
        break;
    case WM_ACTIVATEAPP:
        // Showing a window shifts the activation about before it settles on it:
        // only a program made active after that took the user away from us.
        if (wp && IsWindowVisible(window))
            activeSinceShown_ = true;
        else if (!wp && activeSinceShown_)
            PostToForm(msg, wp, lp);
        break;
    case WM_SETCURSOR:
        if (backend_.CursorHidden() && LOWORD(lp) == HTCLIENT) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_ACTIVATE:
        Activated(LOWORD(wp) != WA_INACTIVE);
        if (LOWORD(wp) != WA_INACTIVE && lastFocus_) return 0;
        break;
    case WM_DISPLAYCHANGE:
        backend_.DisplayChanged();
        break;
    case WM_DPICHANGED: {
        // Moved onto a monitor of another scale (or the user changed this one's): a
        // scaled form lays itself out again from its design and takes the size that
        // gives, at the corner Windows suggests; the others stay in device pixels.
        const auto* suggested = reinterpret_cast<const RECT*>(lp);
        form_.NativeScaleChanged(
            Key(), {static_cast<std::int32_t>(LOWORD(wp)), static_cast<std::int32_t>(kDesignDpi)});
        if (form_.Scaled && !host_)
            SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ENDSESSION:
        if (wp) backend_.EndSession();
        return 0;
    case WM_DESTROY:
        // Gone from under us: with its parent, say, when the host closed.
        if (!destroying_ && !goneReported_) {
            goneReported_ = true;
            PostToForm(msg);
        }
        break;
    case WM_NCDESTROY:
        RemovePropW(window, kFormProperty);
        window_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window, msg, wp, lp);
}

// A window of its own gives the focus to itself when it is activated; a form's
// focus belongs to the control that had it last.
void FormWindow::Activated(bool active) {
    if (!active) {
        const HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) lastFocus_ = focus;
        return;
    }
    if (lastFocus_ && !IsChild(window_, lastFocus_)) lastFocus_ = nullptr;
    if (lastFocus_) ::SetFocus(lastFocus_);
}

void FormWindow::CopySurface(DcHandle dc, const Rect& area, Point to) {
    const Surface& surface = form_.GetSurface();
    const Rect inside = Intersect(area, surface.Bounds());
    const Point shift{to.X - area.Left, to.Y - area.Top};
    if (!inside.Empty()) {
        if (const HDC source = bitmap_.Source(surface, inside))
            BitBlt(dc, inside.Left + shift.X, inside.Top + shift.Y, inside.Width(), inside.Height(),
                   source, inside.Left, inside.Top, SRCCOPY);
    }
    const std::vector<Rect> beyond = form_.BeyondSurface(Key(), area);
    if (beyond.empty()) return;
    const HBRUSH brush = CreateSolidBrush(ToColorRef(form_.EraseColor()));
    for (const Rect& r : beyond) {
        const RECT part{r.Left + shift.X, r.Top + shift.Y, r.Right + shift.X, r.Bottom + shift.Y};
        FillRect(dc, &part, brush);
    }
    DeleteObject(brush);
}

void FormWindow::Paint() {
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(window_, &ps);
    const RECT& r = ps.rcPaint;
    if (dc && r.right > r.left && r.bottom > r.top)
        CopySurface(dc, {r.left, r.top, r.right, r.bottom}, {r.left, r.top});
    EndPaint(window_, &ps);
}

void FormWindow::PaintSurfaceUnder(WindowHandle inner, DcHandle dc) {
    RECT r{};
    GetClientRect(inner, &r);
    MapWindowPoints(inner, window_, reinterpret_cast<POINT*>(&r), 2);
    CopySurface(dc, {r.left, r.top, r.right, r.bottom}, {0, 0});
}

void FormWindow::Show(const Placement& placement) {
    if (!window_) return;
    const HWND host = placement.Child ? ParentOf(form_) : nullptr;
    if (placement.Child && !IsWindow(host)) {
        HostGone();
        return;
    }
    const DWORD style = StyleFor(form_, placement.Child);
    const DWORD exStyle = ExStyleFor(form_, placement.Child);
    SetWindowLongPtrW(window_, GWL_STYLE, style);
    SetWindowLongPtrW(window_, GWL_EXSTYLE, exStyle);
    if (!placement.Child) {
        // As a dialog box is made modal to its owner: the owner stays below it and
        // takes no input until it closes (which Windows' display settings rely on,
        // so that their Settings button cannot open a second one).
        const HWND owner = OwnerOf(placement.Owner);
        if (owner != owner_) ReleaseOwner();
        owner_ = owner;
        SetWindowLongPtrW(window_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_));
        if (owner_ && !ownerDisabled_ && IsWindowEnabled(owner_)) {
            EnableWindow(owner_, FALSE);
            ownerDisabled_ = true;
        }
    }
    if (host) {
        if (GetAncestor(window_, GA_PARENT) != host) SetParent(window_, host);
        host_ = host;
        backend_.WatchHost(*this);
    }
    fullScreen_ = placement.FullScreen;
    activeSinceShown_ = false;
    // Framed for the monitor it goes to: Windows tells the window its DPI only
    // once it is there.
    const RECT r = Outer(placement.Client, style, exStyle, MonitorDpiAt(placement.Client));
    const HWND after = Topmost(form_, placement.Child) ? HWND_TOPMOST : HWND_TOP;
    SetWindowPos(window_, after, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW |
                     (host || !placement.Activates ? SWP_NOACTIVATE : 0));
    if (backend_.CursorHidden()) SetCursor(nullptr);
    // A dialog is worked from the keyboard too: its focus shows from the start, not
    // only once the keyboard was used, as Windows would have it for a window of its own.
    if (form_.HasWindowedControls())
        SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    if (activateOnShow_) {
        activateOnShow_ = false;
        BringToFront();
    }
    RECT client{};
    GetClientRect(window_, &client);
    form_.NativeResized(Key(), {client.right, client.bottom});
}

void FormWindow::Hide() {
    ReleaseOwner();
    if (window_) ShowWindow(window_, SW_HIDE);
}

void FormWindow::ReleaseOwner() {
    if (ownerDisabled_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
    ownerDisabled_ = false;
}

void FormWindow::SetCaption(const std::string& caption) {
    if (window_) SetWindowTextW(window_, WideFromUtf8(caption).c_str());
}

void FormWindow::SetClientSize(Size size) {
    if (!window_) return;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    const RECT r = Outer(Bounds(0, 0, size.Width, size.Height), style, exStyle, WindowDpi(window_));
    SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::Present(const std::vector<Rect>& dirty) {
    if (!window_) return;
    if (form_.HasWindowedControls()) {
        // The group boxes show the surface under them: they paint it themselves.
        for (const Rect& d : dirty) {
            const RECT r{d.Left, d.Top, d.Right, d.Bottom};
            RedrawWindow(window_, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
        return;
    }
    const HDC dc = GetDC(window_);
    if (!dc) return;
    for (const Rect& r : dirty)
        CopySurface(dc, r, {r.Left, r.Top});
    ReleaseDC(window_, dc);
    // The copies must have read the pixels before the next tick writes them.
    GdiFlush();
}

void FormWindow::BringToFront() {
    if (!window_ || !IsWindowVisible(window_)) {
        activateOnShow_ = true;
        return;
    }
    if (host_) return; // a window inside another program's stays where the host puts it
    SetForegroundWindow(window_);
}

std::uint64_t FormWindow::Handle() const {
    return reinterpret_cast<std::uintptr_t>(window_);
}

std::unique_ptr<NativeControl> FormWindow::CreateControl(WinControl& control) {
    HWND parent = window_;
    if (auto* owner = dynamic_cast<WinControl*>(control.Parent()))
        if (auto* native = dynamic_cast<Win32Control*>(owner->Native())) parent = native->Window();
    return CreateWin32Control(control, parent, *this, loop_, backend_.Text());
}

void FormWindow::SetTabOrder(const std::vector<WinControl*>& order) {
    tabOrder_ = order;
}

bool FormWindow::DialogKey(unsigned key, bool shift) {
    std::vector<Win32Control*> order;
    for (WinControl* c : tabOrder_) {
        auto* native = dynamic_cast<Win32Control*>(c->Native());
        if (native && native->Window() && IsWindowVisible(native->Window()) &&
            IsWindowEnabled(native->Window()))
            order.push_back(native);
    }
    if (order.empty()) return false;
    const HWND focus = GetFocus();
    const auto at = std::find_if(order.begin(), order.end(),
                                 [focus](Win32Control* c) { return c->Window() == focus; });
    if (key == VK_RETURN) return at != order.end() && (*at)->Activate();
    if (key != VK_TAB) return false;
    const std::size_t n = order.size();
    std::size_t next = shift ? n - 1 : 0;
    if (at != order.end())
        next = (static_cast<std::size_t>(at - order.begin()) + (shift ? n - 1 : 1)) % n;
    ::SetFocus(order[next]->Window());
    order[next]->TabbedInto();
    return true;
}

void FormWindow::HostGone() {
    if (goneReported_) return;
    goneReported_ = true;
    PostToForm(WM_DESTROY);
}

} // namespace fw::win32
