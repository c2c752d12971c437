// bm-childwin.exe: a child window in another program's window, standing in for the screen
// saver's preview in the tests of bm-hostwin.exe.
//
//   bm-childwin.exe PARENT
//
// Makes a visible child window covering PARENT's client area (PARENT is an HWND in decimal),
// prints its own HWND (decimal) on a line, then one line for each of these messages:
//   syscommand 0x<code>   WM_SYSCOMMAND arrived (it is answered with 0, nothing is done)
//   close                 WM_CLOSE arrived; the window then destroys itself
//   destroyed             WM_DESTROY arrived; the program then ends with exit code 0
//   parent-gone own-window <0|1>
//                         PARENT is no longer a window although no WM_DESTROY came (and
//                         whether ours still is); the program then ends with exit code 0
// Exit codes: 0 as above, 2 for a wrong command line, 3 when PARENT is not a window to
// begin with.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HWND g_parent = nullptr;
HWND g_window = nullptr;

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSCOMMAND: {
        char code[32];
        std::snprintf(code, sizeof code, "0x%04llx", static_cast<unsigned long long>(wParam));
        Say(std::string("syscommand ") + code);
        return 0;
    }
    case WM_CLOSE:
        Say("close");
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        Say("destroyed");
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// A timer of the thread, not of the window: when the parent's program ends without
// destroying its window, Wine takes our window away with it, timers and all, and sends
// it no WM_DESTROY.
void CALLBACK WatchParent(HWND, UINT, UINT_PTR, DWORD) {
    if (!IsWindow(g_parent)) {
        Say(std::string("parent-gone own-window ") + (IsWindow(g_window) ? "1" : "0"));
        PostQuitMessage(0);
    }
}

} // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const unsigned long long parent = argc == 2 ? std::strtoull(argv[1], &end, 10) : 0;
    if (argc != 2 || end == argv[1] || *end != '\0') {
        std::fprintf(stderr, "usage: bm-childwin PARENT\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY); // "\n", not "\r\n", for the tests reading it
    g_parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(parent));
    RECT area{};
    if (!IsWindow(g_parent) || !GetClientRect(g_parent, &area)) {
        std::fprintf(stderr, "bm-childwin: %s is not a window\n", argv[1]);
        return 3;
    }

    WNDCLASSA wc{};
    wc.lpfnWndProc = ChildProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "BmChildwin";
    RegisterClassA(&wc);
    g_window = CreateWindowExA(0, wc.lpszClassName, "bm-childwin", WS_CHILD | WS_VISIBLE, 0, 0,
                               area.right, area.bottom, g_parent, nullptr, wc.hInstance, nullptr);
    if (!g_window) {
        std::fprintf(stderr, "bm-childwin: no window (error %lu)\n", GetLastError());
        return 1;
    }
    Say(std::to_string(reinterpret_cast<std::uintptr_t>(g_window)));
    SetTimer(nullptr, 0, 50, WatchParent);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
