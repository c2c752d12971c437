// bm-hostwin.exe: plays the part of the Windows screen-saver settings page (its preview area,
// and the window that opens the settings dialog) and of another program the user comes to,
// for the end-to-end tests of the Windows program under Wine.
//
//   bm-hostwin.exe WIDTH HEIGHT [X Y]
//
// Opens a mid-grey (0x808080) top-level window whose client area is WIDTH x HEIGHT, prints its
// HWND (decimal) on a line of its own, then reports, one line each:
//   child-created <hwnd>    a child window was created in our window
//   child-destroyed <hwnd>  a child window of ours was destroyed
//   close-request           WM_CLOSE reached our window (it is otherwise ignored)
//   destroyed               our window is gone (by the `destroy` command or by someone else)
//   key <vk>                a key went down in our window (WM_KEYDOWN, the virtual-key code)
// Commands, one per line on stdin, each answered with one line:
//   child             "child <hwnd> parent <hwnd> style 0x<style> ws-child <0|1>
//                      client <width> <height>" for our first child window
//   close             posts WM_CLOSE to our first child: "close <hwnd>"
//   syscommand [SC]   sends WM_SYSCOMMAND SC (decimal or 0x hex; SC_SCREENSAVE when left
//                     out) to our first child and waits up to 5 s for it to be handled:
//                     "syscommand <hwnd> <result>" or "syscommand <hwnd> timeout"
//   screen            "screen <width> <height>": the screen's size as programs see it
//   frame             "frame <left> <top> <right> <bottom>": our window's outer rectangle
//   enabled           "enabled <0|1>": whether our window takes input
//   owned             "owned <hwnd>" for a visible window our window owns, or "owned none"
//   front             makes our window the foreground window: "front <0|1>", whether it took
//   destroy           destroys our window and keeps running: "destroyed"
//   exit              ends the process at once, leaving the window to the system: "exiting"
// The commands that need a child answer "no-child" when there is none; an unknown one
// "error unknown command <line>". At the end of stdin the program ends as on `exit`.
// Lines end with "\n" alone; the exit code is 0, and 2 for a wrong command line.
#include "hostwinplace.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr UINT kCommandMessage = WM_APP + 1; // lParam: a heap copy of the line
constexpr UINT kEndOfInput = WM_APP + 2;

HWND g_window = nullptr;

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string Decimal(HWND window) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

HWND FirstChild() {
    return g_window ? FindWindowExA(g_window, nullptr, nullptr, nullptr) : nullptr;
}

void DescribeChild(HWND child) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE));
    RECT client{};
    GetClientRect(child, &client);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lx", static_cast<unsigned long>(style));
    Say("child " + Decimal(child) + " parent " + Decimal(GetParent(child)) + " style " + hex +
        " ws-child " + ((style & WS_CHILD) ? "1" : "0") + " client " +
        std::to_string(client.right - client.left) + " " +
        std::to_string(client.bottom - client.top));
}

void SendSysCommand(HWND child, const std::string& argument) {
    WPARAM code = SC_SCREENSAVE;
    if (!argument.empty()) code = static_cast<WPARAM>(std::strtoul(argument.c_str(), nullptr, 0));
    DWORD_PTR result = 0;
    if (SendMessageTimeoutA(child, WM_SYSCOMMAND, code, 0, SMTO_ABORTIFHUNG, 5000, &result))
        Say("syscommand " + Decimal(child) + " " + std::to_string(result));
    else
        Say("syscommand " + Decimal(child) + " timeout");
}

// The first visible top-level window that our window owns.
HWND OwnedWindow() {
    struct Search {
        HWND owner;
        HWND found;
    } search{g_window, nullptr};
    EnumWindows(
        [](HWND window, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            if (GetWindow(window, GW_OWNER) != s->owner || !IsWindowVisible(window)) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The commands about our own window.
void Describe(const std::string& verb) {
    if (!g_window) {
        Say("no-window");
        return;
    }
    if (verb == "frame") {
        RECT r{};
        GetWindowRect(g_window, &r);
        Say("frame " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
            std::to_string(r.right) + " " + std::to_string(r.bottom));
    } else if (verb == "enabled") {
        Say(std::string("enabled ") + (IsWindowEnabled(g_window) ? "1" : "0"));
    } else if (verb == "owned") {
        const HWND owned = OwnedWindow();
        Say("owned " + (owned ? Decimal(owned) : std::string("none")));
    } else {
        Say(std::string("front ") + (SetForegroundWindow(g_window) ? "1" : "0"));
    }
}

void RunCommand(const std::string& line) {
    const auto blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (verb == "exit") {
        Say("exiting");
        ExitProcess(0);
    }
    if (verb == "screen") {
        Say("screen " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
            std::to_string(GetSystemMetrics(SM_CYSCREEN)));
        return;
    }
    if (verb == "frame" || verb == "enabled" || verb == "owned" || verb == "front") {
        Describe(verb);
        return;
    }
    if (verb == "destroy") {
        if (g_window)
            DestroyWindow(g_window); // WM_DESTROY says "destroyed"
        else
            Say("destroyed");
        return;
    }
    if (verb != "child" && verb != "close" && verb != "syscommand") {
        if (!line.empty()) Say("error unknown command " + line);
        return;
    }
    const HWND child = FirstChild();
    if (!child)
        Say("no-child");
    else if (verb == "child")
        DescribeChild(child);
    else if (verb == "close") {
        PostMessageA(child, WM_CLOSE, 0, 0);
        Say("close " + Decimal(child));
    } else
        SendSysCommand(child, argument);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_CREATE)
            Say("child-created " + Decimal(reinterpret_cast<HWND>(lParam)));
        else if (LOWORD(wParam) == WM_DESTROY)
            Say("child-destroyed " + Decimal(reinterpret_cast<HWND>(lParam)));
        return 0;
    case WM_CLOSE:
        Say("close-request");
        return 0;
    case WM_KEYDOWN:
        Say("key " + std::to_string(wParam));
        return 0;
    case WM_DESTROY:
        g_window = nullptr;
        Say("destroyed");
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Reads the commands on a thread of its own, so that the window keeps answering
// messages while a command is awaited, and hands each line to the window's thread.
DWORD WINAPI ReadCommands(LPVOID mainThread) {
    const auto thread = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(mainThread));
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        PostThreadMessageA(thread, kCommandMessage, 0,
                           reinterpret_cast<LPARAM>(new std::string(line)));
    }
    PostThreadMessageA(thread, kEndOfInput, 0, 0);
    return 0;
}

HWND CreateHostWindow(int width, int height, int x, int y) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = CreateSolidBrush(RGB(0x80, 0x80, 0x80));
    wc.lpszClassName = "BmHostwin";
    RegisterClassA(&wc);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, style, FALSE);
    return CreateWindowExA(0, wc.lpszClassName, "bm-hostwin", style | WS_VISIBLE, x + frame.left,
                           y + frame.top, frame.right - frame.left, frame.bottom - frame.top,
                           nullptr, nullptr, wc.hInstance, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    const auto place = testutil::ParseHostWinPlace(argc, argv);
    if (!place) return 2;
    const int width = place->width, height = place->height, x = place->x, y = place->y;
    _setmode(_fileno(stdout), _O_BINARY); // "\n", not "\r\n", for the tests reading it

    g_window = CreateHostWindow(width, height, x, y);
    if (!g_window) {
        std::fprintf(stderr, "bm-hostwin: no window (error %lu)\n", GetLastError());
        return 1;
    }
    UpdateWindow(g_window);
    Say(Decimal(g_window));

    // The message queue must exist before the reader posts to it; GetMessage below
    // makes it, PeekMessage does so now.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const auto self = reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(GetCurrentThreadId()));
    CloseHandle(CreateThread(nullptr, 0, ReadCommands, self, 0, nullptr));

    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == kCommandMessage) {
            auto* line = reinterpret_cast<std::string*>(msg.lParam);
            RunCommand(*line);
            delete line;
        } else if (msg.hwnd == nullptr && msg.message == kEndOfInput) {
            ExitProcess(0);
        } else {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return 0;
}
