#include "framework/platform/commandline.h"

#include "framework/core/unicode.h"

#include <windows.h>

#include <string>

namespace fw::platform {

namespace {

// The file the program was started from, whatever its command line says.
std::wstring ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The same path with each name in its long form: a program started by its 8.3
// alias (BRIN~RUO.SCR) is still the same file, with the same settings beside it.
std::wstring LongPath(const std::wstring& path) {
    std::wstring out(path.size() + 1, L'\0');
    for (;;) {
        const DWORD n = GetLongPathNameW(path.c_str(), out.data(), static_cast<DWORD>(out.size()));
        if (n == 0) return path; // as reported, when the long form cannot be had
        if (n < out.size()) {
            out.resize(n);
            return out;
        }
        out.resize(n);
    }
}

} // namespace

// The C run-time's argv splits the command line by rules of its own (backslashes
// before quotes, doubled quotes inside quotes), and its narrow text has only the
// characters of the ANSI code page; the program's words follow the framework's
// rules instead, applied to the line as Windows hands it over, in UTF-8.
Arguments ProgramArguments(int, const char* const*) {
    return Arguments::FromCommandLine(Utf8FromWide(LongPath(ModulePath())),
                                      Utf8FromWide(GetCommandLineW()));
}

} // namespace fw::platform
