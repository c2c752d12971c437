#include "framework/platform/commandline.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace fw::platform {

namespace {

// The kernel knows the file the program was started from, whatever argv[0] says.
std::string ProgramPath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

} // namespace

Arguments ProgramArguments(int argc, const char* const* argv) {
    return Arguments(ProgramPath(), argc, argv);
}

} // namespace fw::platform
