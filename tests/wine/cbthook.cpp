// bm-cbthook.dll: the hook bm-syscommand.exe sets on the thread of another program's window.
// Windows' default window procedure calls the CBT hooks with HCBT_SYSCOMMAND before it
// carries out a system command, so the hook learns whether a command reached it: it posts
// the command to bm-syscommand's window (class BmSysCommandSink), which waits for it.
#include <windows.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK BmCbtHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_SYSCOMMAND)
        if (const HWND sink = FindWindowW(L"BmSysCommandSink", nullptr))
            PostMessageW(sink, WM_APP, wp, 0);
    return CallNextHookEx(nullptr, code, wp, lp);
}
