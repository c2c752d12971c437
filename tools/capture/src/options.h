// Command line of bm-capture.
#pragma once

#include <optional>
#include <string>

namespace capture {

struct Options {
    std::string out;
    int frames = 1;
    int intervalMs = 100;
    int scaleDown = 1;
    std::optional<unsigned long> window;
    bool animated = false; // --frames was given with more than one frame
    bool progress = false; // report each frame on stderr
    bool help = false;
};

// Throws std::invalid_argument with a message for the user on a bad command line.
Options ParseOptions(int argc, char** argv);

const char* Usage();

} // namespace capture
