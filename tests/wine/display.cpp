// bm-display.exe: changes a monitor's resolution as Windows' display settings do, so that
// the programs running are told (WM_DISPLAYCHANGE).
//
//   bm-display.exe DEVICE WIDTH HEIGHT
//
// DEVICE is the monitor's device name (\\.\DISPLAY2). Prints "changed" when the system took
// the change. Exit code: 0 when it did, 1 when it refused, 2 for bad arguments.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fputs("usage: bm-display.exe DEVICE WIDTH HEIGHT\n", stderr);
        return 2;
    }
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
    mode.dmPelsHeight = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsExW(argv[1], &mode, nullptr, 0, nullptr);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        std::fprintf(stderr, "refused: %ld\n", result);
        return 1;
    }
    std::puts("changed");
    return 0;
}
