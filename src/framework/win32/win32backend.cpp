#include "framework/win32/win32backend.h"

#include "framework/core/loop.h"
#include "framework/core/unicode.h"
#include "framework/forms/form.h"
#include "framework/forms/platformbackend.h"
#include "framework/graphics/icon.h"
#include "framework/graphics/surface.h"
#include "framework/win32/formwindow.h"

#include <windows.h>

#include <commctrl.h>
#include <mmsystem.h>

// <windows.h> names DrawText after its own function.
#undef DrawText

#include <algorithm>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace fw::win32 {

namespace {

// How often a preview looks whether its host's window is still there.
constexpr UINT kHostWatchMs = 200;

// A timer that fires to the millisecond. Windows 10 (1803) has such timers;
// before, or where the system refuses one, an ordinary timer is as fine as the
// system's timer period (about 15.6 ms by default, far too coarse for a timer
// that ticks every 25 ms), which WantFineTimers then sets to 1 ms.
HANDLE MakeTickTimer(bool& coarse) {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    if (timer) return timer;
    coarse = true;
    return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

// An icon of the given size from the program's resources: the group "MAINICON".
HICON ResourceIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size,
                                         size, LR_DEFAULTCOLOR));
}

// An icon made from the image the framework read, for a program without the resource.
HICON IconFromImage(const IconImage& image) {
    if (image.Width <= 0 || image.Height <= 0) return nullptr;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image.Width;
    header.bV5Height = -image.Height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    const HBITMAP color = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header),
                                           DIB_RGB_COLORS, &bits, nullptr, 0);
    const HBITMAP mask = CreateBitmap(image.Width, image.Height, 1, 1, nullptr);
    HICON icon = nullptr;
    if (color && mask) {
        std::copy(image.Argb.begin(), image.Argb.end(), static_cast<std::uint32_t*>(bits));
        ICONINFO info{TRUE, 0, 0, mask, color};
        icon = CreateIconIndirect(&info);
    }
    if (color) DeleteObject(color);
    if (mask) DeleteObject(mask);
    return icon;
}

} // namespace

Win32Backend::Win32Backend() : timer_(MakeTickTimer(coarseTimer_)) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    FormWindow::RegisterWindowClass();
}

Win32Backend::~Win32Backend() {
    if (watchTimer_) KillTimer(nullptr, watchTimer_);
    if (timer_) CloseHandle(timer_);
    if (timerPeriodSet_) timeEndPeriod(1);
    if (ownIcons_) {
        DestroyIcon(bigIcon_);
        DestroyIcon(smallIcon_);
    }
}

Rect Win32Backend::PrimaryScreen() {
    // The primary monitor's top left is the origin of the screen's coordinates.
    return Bounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

Point Win32Backend::CursorPos() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

// The form windows hide it while it is over them (WM_SETCURSOR); where it is
// over one now, that is at once.
void Win32Backend::SetCursorHidden(bool hidden) {
    if (hidden == cursorHidden_) return;
    cursorHidden_ = hidden;
    POINT p{};
    GetCursorPos(&p);
    const HWND under = WindowFromPoint(p);
    if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId())
        SetCursor(hidden ? nullptr : LoadCursorW(nullptr, IDC_ARROW));
}

Color Win32Backend::SystemColor(Color c) {
    const COLORREF rgb = GetSysColor(static_cast<int>(c & 0xFF));
    return (Color{GetRValue(rgb)} << 16) | (Color{GetGValue(rgb)} << 8) | GetBValue(rgb);
}

PixelAllocator Win32Backend::WindowPixelMemory() {
    return MakeSectionPixels;
}

// The program's resources carry the icon in every size the shell shows; the
// image the framework read is the stand-in where they do not.
void Win32Backend::SetApplicationIcon(const IconImage& icon) {
    bigIcon_ = ResourceIcon(GetSystemMetrics(SM_CXICON));
    smallIcon_ = ResourceIcon(GetSystemMetrics(SM_CXSMICON));
    if (bigIcon_ && smallIcon_) return;
    bigIcon_ = smallIcon_ = nullptr;
    const HICON made = IconFromImage(icon);
    bigIcon_ = made;
    smallIcon_ = made ? CopyIcon(made) : nullptr;
    ownIcons_ = made != nullptr;
}

std::unique_ptr<NativeWindow> Win32Backend::CreateNativeWindow(Form& form, MessageLoop& loop) {
    return std::make_unique<FormWindow>(*this, form, loop);
}

// A child window can fill only its parent's client area: that is the rectangle
// a window of another program offers, whatever frame it has around it.
std::optional<Rect> Win32Backend::ForeignWindowRect(std::uint64_t handle) {
    const auto window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
    RECT client{};
    POINT origin{0, 0};
    if (handle == 0 || !IsWindow(window) || !GetClientRect(window, &client) ||
        !ClientToScreen(window, &origin))
        return std::nullopt;
    return Bounds(origin.x, origin.y, client.right, client.bottom);
}

// A window's owner is always a window of its own: for a window inside another,
// that window's top-level one, as Windows itself takes it.
std::optional<Rect> Win32Backend::OwnerWindowRect(std::uint64_t handle) {
    const HWND owner = OwnerOf(handle);
    RECT r{};
    if (!owner || !GetWindowRect(owner, &r)) return std::nullopt;
    return Rect{r.left, r.top, r.right, r.bottom};
}

void Win32Backend::ArmTimer(Micros fromNow) {
    // A negative due time is relative, in units of 100 ns.
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(std::max<Micros>(fromNow, 1) * 10);
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
}

void Win32Backend::Wait(MessageLoop& loop, std::optional<Micros> deadline) {
    const Micros now = loop.Now();
    if (!deadline || *deadline > now) {
        HANDLE handles[1] = {timer_};
        DWORD count = 0;
        DWORD timeout = INFINITE;
        if (deadline && timer_) {
            ArmTimer(*deadline - now);
            count = 1;
        } else if (deadline) {
            // Without a timer of our own, the wait's own timeout, in whole milliseconds.
            timeout =
                static_cast<DWORD>(std::min<Micros>((*deadline - now + 999) / 1000, 0xFFFFFFFE));
        }
        // Input already seen but not taken counts too: it is waiting for us.
        MsgWaitForMultipleObjectsEx(count, handles, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    Dispatch(loop);
}

// Hands every message waiting in the thread's queue to its window. Tab and Enter
// among a form's controls are the form's, before the key becomes a character.
void Win32Backend::Dispatch(MessageLoop& loop) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            loop.Terminate();
            return;
        }
        if (!msg.hwnd && msg.message == WM_TIMER && msg.wParam == watchTimer_) {
            CheckHosts();
            continue;
        }
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_TAB || msg.wParam == VK_RETURN)) {
            FormWindow* form = FormWindow::Containing(msg.hwnd);
            if (form &&
                form->DialogKey(static_cast<unsigned>(msg.wParam), GetKeyState(VK_SHIFT) < 0))
                continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Win32Backend::WatchHost(FormWindow& window) {
    if (std::find(hosted_.begin(), hosted_.end(), &window) == hosted_.end())
        hosted_.push_back(&window);
    // A timer of the thread, not of a window: Windows takes a child window of a
    // program that ended away silently, and its window timers with it.
    if (!watchTimer_) watchTimer_ = SetTimer(nullptr, 0, kHostWatchMs, nullptr);
}

void Win32Backend::UnwatchHost(FormWindow& window) {
    std::erase(hosted_, &window);
    if (hosted_.empty() && watchTimer_) {
        KillTimer(nullptr, watchTimer_);
        watchTimer_ = 0;
    }
}

void Win32Backend::CheckHosts() {
    for (FormWindow* w : std::vector<FormWindow*>(hosted_))
        if (!IsWindow(w->Host()) || !IsWindow(reinterpret_cast<HWND>(w->Handle()))) w->HostGone();
}

// The system's timer period is the whole machine's, and a finer one costs every
// program power: it is raised only while a window animates, never for the dialog.
void Win32Backend::WantFineTimers(bool want) {
    fineTimerWants_ = std::max(fineTimerWants_ + (want ? 1 : -1), 0);
    if (!coarseTimer_) return;
    if (fineTimerWants_ > 0 && !timerPeriodSet_)
        timerPeriodSet_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    if (fineTimerWants_ == 0 && timerPeriodSet_) {
        timeEndPeriod(1);
        timerPeriodSet_ = false;
    }
}

void Win32Backend::SetTerminationHandler(std::function<void()> handler) {
    terminate_ = std::move(handler);
}

void Win32Backend::EndSession() {
    if (terminate_) terminate_();
}

TextExtent Win32Backend::MeasureText(const Font& font, std::string_view text) {
    return text_.Measure(font, text);
}

void Win32Backend::DrawText(Surface& surface, const Rect& clip, Point origin, const Font& font,
                            std::string_view text) {
    text_.Draw(surface, clip, origin, font, text);
}

std::int32_t Win32Backend::DefaultFontHeight() {
    return text_.DefaultHeight();
}

void Win32Backend::Beep() {
    MessageBeep(MB_OK);
}

namespace {

class MessageBoxErrorBox final : public ErrorBox {
public:
    // Owned by our active window, so that it stands above it, a topmost saver too.
    void ShowError(const std::string& caption, const std::string& text) override {
        MessageBoxW(GetActiveWindow(), WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
                    MB_OK | MB_ICONERROR);
    }
};

} // namespace

} // namespace fw::win32

namespace fw {

std::unique_ptr<Backend> CreatePlatformBackend(const char*) {
    return std::make_unique<win32::Win32Backend>();
}

std::unique_ptr<ErrorBox> CreatePlatformErrorBox() {
    return std::make_unique<win32::MessageBoxErrorBox>();
}

} // namespace fw
