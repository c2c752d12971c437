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

// Two sizes of 1 to 32767, optionally followed by a position of -32768 to 32767 each.
inline std::optional<HostWinPlace> ParseArguments(int argc, char** argv) {
    if (argc != 3 && argc != 5) return std::nullopt;
    const auto width = ParseIntIn(argv[1], 1, 32767);
    const auto height = ParseIntIn(argv[2], 1, 32767);
    if (!width || !height) return std::nullopt;
    HostWinPlace place{*width, *height, 0, 0};
    if (argc == 5) {
        const auto x = ParseIntIn(argv[3], -32768, 32767);
        const auto y = ParseIntIn(argv[4], -32768, 32767);
        if (!x || !y) return std::nullopt;
        place.x = *x;
        place.y = *y;
    }
    return place;
}

// The same, or nothing after the usage line on stderr.
inline std::optional<HostWinPlace> ParseHostWinPlace(int argc, char** argv) {
    auto place = ParseArguments(argc, argv);
    if (!place) std::fprintf(stderr, "usage: bm-hostwin WIDTH HEIGHT [X Y]\n");
    return place;
}

} // namespace testutil
