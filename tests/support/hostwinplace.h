// The command line of both bm-hostwin programs, the X11 one and the Windows one:
//   bm-hostwin WIDTH HEIGHT [X Y]
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace testutil {

// The stand-in host window's size and, on the screen, its top-left corner.
struct HostWinPlace {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

// A whole decimal number within [min, max], or nothing.
inline std::optional<int> ParseIntIn(const char* text, long min, long max) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < min || v > max) return std::nullopt;
    return static_cast<int>(v);
}

// Two sizes of 1 to 32767, optionally followed by a position of -32768 to 32767 each; or
// nothing, after the usage line on stderr.
inline std::optional<HostWinPlace> ParseHostWinPlace(int argc, char** argv) {
    std::optional<int> width, height, x = 0, y = 0;
    if (argc == 3 || argc == 5) {
        width = ParseIntIn(argv[1], 1, 32767);
        height = ParseIntIn(argv[2], 1, 32767);
        if (argc == 5) {
            x = ParseIntIn(argv[3], -32768, 32767);
            y = ParseIntIn(argv[4], -32768, 32767);
        }
    }
    if (!width || !height || !x || !y) {
        std::fprintf(stderr, "usage: bm-hostwin WIDTH HEIGHT [X Y]\n");
        return std::nullopt;
    }
    return HostWinPlace{*width, *height, *x, *y};
}

} // namespace testutil
