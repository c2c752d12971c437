// bm-inspect.exe: describes a top-level window of another program and the windows inside
// it, for the end-to-end tests of the Windows program under Wine.
//
//   bm-inspect.exe TITLE
//
// Describes the top-level window whose title is TITLE at once, and again for each line
// read on stdin, until stdin ends (a test asks as often as it likes for the price of one
// Wine program). A description is these lines, one each:
//   window <hwnd> style 0x<style> exstyle 0x<exstyle> client <x> <y> <width> <height>
//                             its client area, in screen pixels
//   control <class> "<text>" parent "<parent's text>" style 0x<style> checked <0|1>
//           rect <x> <y> <width> <height>
//                             every window inside it, depth first, in the order Windows
//                             keeps them; rect in the top-level window's client pixels
//   focus <class> "<text>" parent "<parent's text>"   the window that has the keyboard
//                             focus in the program's thread, or "focus none"
// or, when there is no such window, the one line "no-window". Texts are asked of the
// windows (WM_GETTEXT), so that an edit field's gives its content.
// Exit codes: 0, 2 for a wrong command line.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace {

HWND g_top = nullptr;

std::string Text(HWND window) {
    char text[256] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 2000, &length))
        return "";
    return std::string(text, length);
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string Hex(LONG_PTR value) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lx", static_cast<unsigned long>(value));
    return hex;
}

// The class, the text and the parent's text: how the tests name a window.
std::string Name(HWND window) {
    return ClassOf(window) + " \"" + Text(window) + "\" parent \"" + Text(GetParent(window)) + "\"";
}

BOOL CALLBACK DescribeControl(HWND window, LPARAM) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, g_top, reinterpret_cast<POINT*>(&r), 2);
    DWORD_PTR checked = 0;
    SendMessageTimeoutA(window, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &checked);
    std::printf("control %s style %s checked %d rect %ld %ld %ld %ld\n", Name(window).c_str(),
                Hex(GetWindowLongPtrA(window, GWL_STYLE)).c_str(),
                ClassOf(window) == "Button" && checked == BST_CHECKED ? 1 : 0, r.left, r.top,
                r.right - r.left, r.bottom - r.top);
    return TRUE;
}

void Describe(const char* title) {
    g_top = FindWindowA(nullptr, title);
    if (!g_top) {
        std::printf("no-window\n");
        return;
    }
    RECT client{};
    GetClientRect(g_top, &client);
    POINT origin{0, 0};
    ClientToScreen(g_top, &origin);
    std::printf("window %llu style %s exstyle %s client %ld %ld %ld %ld\n",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(g_top)),
                Hex(GetWindowLongPtrA(g_top, GWL_STYLE)).c_str(),
                Hex(GetWindowLongPtrA(g_top, GWL_EXSTYLE)).c_str(), origin.x, origin.y,
                client.right, client.bottom);
    EnumChildWindows(g_top, DescribeControl, 0);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(g_top, nullptr), &thread) && thread.hwndFocus)
        std::printf("focus %s\n", Name(thread.hwndFocus).c_str());
    else
        std::printf("focus none\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bm-inspect TITLE\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY); // "\n", not "\r\n", for the tests reading it
    char line[64];
    do {
        Describe(argv[1]);
        std::fflush(stdout);
    } while (std::fgets(line, sizeof line, stdin));
    return 0;
}
