// bm-syscommand.exe: sends a system command to a window of another program and tells whether
// it reached the window's default handling, for the end-to-end tests under Wine.
//
//   bm-syscommand.exe WINDOW [COMMAND]
//
// WINDOW is a window's handle (decimal) or a top-level window's title; COMMAND the
// WM_SYSCOMMAND code (decimal or 0x hex), SC_SCREENSAVE when left out. Prints one line:
//   syscommand <hwnd> default <0|1>   whether the window procedure passed the command to
//                                     Windows' default one (which starts a screen saver
//                                     for SC_SCREENSAVE), told by a CBT hook in
//                                     bm-cbthook.dll beside this program
//   syscommand <hwnd> timeout         the window did not answer within 5 s
//   no-window | no-hook               what could not be found or set
// Exit code 0, 2 for a wrong command line.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

HWND FindTarget(const wchar_t* name) {
    wchar_t* end = nullptr;
    const unsigned long long handle = std::wcstoull(name, &end, 10);
    if (end != name && *end == L'\0') return reinterpret_cast<HWND>(handle);
    return FindWindowW(nullptr, name);
}

// The hook's DLL, beside this program.
HMODULE HookModule() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dll(path, n);
    dll.erase(dll.find_last_of(L"\\/") + 1);
    return LoadLibraryW((dll + L"bm-cbthook.dll").c_str());
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: bm-syscommand WINDOW [COMMAND]\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY); // "\n", not "\r\n", for the tests reading it
    const WPARAM command = argc == 3 ? std::wcstoul(argv[2], nullptr, 0) : SC_SCREENSAVE;
    const HWND target = FindTarget(argv[1]);
    if (!target || !IsWindow(target)) {
        std::printf("no-window\n");
        return 0;
    }
    WNDCLASSW sinkClass{};
    sinkClass.lpfnWndProc = DefWindowProcW;
    sinkClass.hInstance = GetModuleHandleW(nullptr);
    sinkClass.lpszClassName = L"BmSysCommandSink";
    RegisterClassW(&sinkClass);
    const HWND sink = CreateWindowExW(0, sinkClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0,
                                      nullptr, nullptr, sinkClass.hInstance, nullptr);
    const HMODULE module = HookModule();
    // GetProcAddress gives every function one type; the hook's own is HOOKPROC.
    const auto proc = module ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(
                                   GetProcAddress(module, "BmCbtHook")))
                             : nullptr;
    const HHOOK hook =
        proc ? SetWindowsHookExW(WH_CBT, proc, module, GetWindowThreadProcessId(target, nullptr))
             : nullptr;
    if (!sink || !hook) {
        std::printf("no-hook\n");
        return 0;
    }
    const std::string window = std::to_string(reinterpret_cast<std::uintptr_t>(target));
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(target, WM_SYSCOMMAND, command, 0, SMTO_ABORTIFHUNG, 5000, &result)) {
        std::printf("syscommand %s timeout\n", window.c_str());
        UnhookWindowsHookEx(hook);
        return 0;
    }
    // The hook posted before the window procedure returned: its message is in our queue.
    bool reached = false;
    MSG msg;
    while (PeekMessageW(&msg, sink, WM_APP, WM_APP, PM_REMOVE))
        reached = reached || (msg.wParam & 0xFFF0) == (command & 0xFFF0);
    UnhookWindowsHookEx(hook);
    std::printf("syscommand %s default %d\n", window.c_str(), reached ? 1 : 0);
    return 0;
}
