/*
 * Finds the DPI of a monitor or window and works out the window rectangle around a client
 * rectangle. The newer Windows functions are reached through pointers looked up at run time, so
 * the program still starts where one is absent. A window's own DPI is tried first, then its
 * monitor's, then the system's, then kDesignDpi, so callers get a non-zero value.
 */
#include "framework/win32/dpi.h"

#include <windows.h>

namespace fw::win32 {

namespace {

// shcore.dll's MDT_EFFECTIVE_DPI: the DPI the user chose for that monitor.
constexpr int kEffectiveDpi = 0;

using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

template <typename Fn> Fn Lookup(const wchar_t* module, const char* name, bool load) {
    HMODULE m = GetModuleHandleW(module);
    // shcore.dll is loaded here for good: its function is asked for again and again.
    if (!m && load) m = LoadLibraryW(module);
    return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

GetDpiForMonitorFn DpiForMonitor() {
    // The static keeps the first answer, null included, so the lookup runs once; callers test for
    // null before calling.
    static const auto fn = Lookup<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor", true);
    return fn;
}

GetDpiForWindowFn DpiForWindow() {
    static const auto fn = Lookup<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow", false);
    return fn;
}

AdjustWindowRectExForDpiFn AdjustForDpi() {
    static const auto fn =
        Lookup<AdjustWindowRectExForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi", false);
    return fn;
}

// Before Windows 8.1 every monitor has the system's DPI.
unsigned SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : kDesignDpi;
}

unsigned MonitorDpi(HMONITOR monitor) {
    UINT x = 0, y = 0;
    if (const auto fn = DpiForMonitor();
        fn && monitor && SUCCEEDED(fn(monitor, kEffectiveDpi, &x, &y)) && x > 0)
        return x;
    return SystemDpi();
}

} // namespace

unsigned MonitorDpiAt(const Rect& where) {
    // Left 1920 and width 1920 give x 2880; a middle that lies on no monitor counts as on the
    // primary one.
    const POINT middle{where.Left + where.Width() / 2, where.Top + where.Height() / 2};
    return MonitorDpi(MonitorFromPoint(middle, MONITOR_DEFAULTTOPRIMARY));
}

unsigned WindowDpi(WindowHandle window) {
    // A zero from the call is no DPI, so the window's monitor is asked instead.
    if (const auto fn = DpiForWindow(); fn && window)
        if (const UINT dpi = fn(window)) return dpi;
    return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY));
}

Rect FrameAround(const Rect& client, std::uint32_t style, std::uint32_t exStyle, unsigned dpi) {
    RECT r{client.Left, client.Top, client.Right, client.Bottom};
    // A child gets no frame added: its client rectangle comes back unchanged.
    if (style & WS_CHILD) return client;
    if (const auto fn = AdjustForDpi())
        fn(&r, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace fw::win32
