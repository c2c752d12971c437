#include "framework/platform/commandline.h"

#include <windows.h>

#include <string>

namespace fw::platform {

namespace {

// The file the program was started from, whatever its command line says.
std::string ProgramPath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

// The C run-time's argv splits the command line by rules of its own (backslashes
// before quotes, doubled quotes inside quotes); the program's words follow the
// framework's rules instead, applied to the line as Windows hands it over.
Arguments ProgramArguments(int, const char* const*) {
    return Arguments::FromCommandLine(ProgramPath(), GetCommandLineA());
}

} // namespace fw::platform
