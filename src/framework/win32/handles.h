#pragma once

// The Windows handles the backend's classes hold, declared as <windows.h>
// declares them, so that no header of the backend needs <windows.h> itself: its
// macros (DrawText, CreateWindow, SRCCOPY...) would clash with the framework's
// names wherever the header went.
struct HWND__;
struct HDC__;
struct HBITMAP__;
struct HFONT__;
struct HICON__;

namespace fw::win32 {

using WindowHandle = HWND__*;
using DcHandle = HDC__*;
using BitmapHandle = HBITMAP__*;
using FontHandle = HFONT__*;
using IconHandle = HICON__*;

} // namespace fw::win32
