/*
 * Parses the command line into an Options value and supplies the usage text. ParseOptions walks
 * the arguments once, taking both "--name value" and "--name=value", and passes numbers through
 * ParseNumber for range checks. Rules that span several options are tested after the loop, so the
 * order of options does not matter; a repeated option replaces its earlier value.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace capture {

const char* Usage() {
    return "usage: bm-capture --out FILE.png [--frames N --interval-ms M] [--scale-down K]\n"
           "                  [--window ID] [--progress]\n"
           "\n"
           "Saves what the X display in $DISPLAY shows.\n"
           "  --out FILE         where to write the PNG (required)\n"
           "  --frames N         capture N frames into an animated PNG (default 1)\n"
           "  --interval-ms M    milliseconds between frames (default 100)\n"
           "  --scale-down K     shrink every frame by the integer factor K (default 1)\n"
           "  --window ID        capture only the screen area of this window (decimal or 0x hex),\n"
           "                     as it is when the capture starts\n"
           "  --progress         print \"bm-capture: frame I/N\" on stderr as each frame is "
           "taken\n";
}

namespace {

// Base 0 lets the prefix choose the radix: 0x1f is 31 and 010 is octal 8. The range is inclusive
// at both ends.
unsigned long ParseNumber(std::string_view option, const std::string& text, unsigned long min,
                          unsigned long max) {
    const auto bad = [&] {
        return std::invalid_argument(std::string(option) + " needs a number from " +
                                     std::to_string(min) + " to " + std::to_string(max) +
                                     ", not '" + text + "'");
    };
    // strtoul would accept these prefixes, and would turn "-1" into the largest unsigned long
    // without an error.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') throw bad();
    // strtoul sets errno on overflow but does not clear it on success. The test of end rejects
    // trailing text such as "10ms".
    errno = 0;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v < min || v > max) throw bad();
    return v;
}

} // namespace

Options ParseOptions(int argc, char** argv) {
    Options o;
    bool haveFrames = false;
    bool haveInterval = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=', so --out=a=b.png yields the value a=b.png.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // Returns before the checks below, so help works without --out.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return o;
        }
        // Call it at most once per option: without an inline value it advances i, which makes the
        // loop skip the value.
        const auto next = [&]() -> std::string {
            if (inlineValue) return value;
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        constexpr auto intMax = static_cast<unsigned long>(std::numeric_limits<int>::max());
        // --progress takes no value, so --progress=1 falls through to the unknown argument error.
        if (arg == "--progress" && !inlineValue) {
            o.progress = true;
        } else if (arg == "--out") {
            o.out = next();
            if (o.out.empty()) throw std::invalid_argument("--out needs a file name");
        } else if (arg == "--frames") {
            o.frames = static_cast<int>(ParseNumber(arg, next(), 1, 100000));
            haveFrames = true;
        } else if (arg == "--interval-ms") {
            // The upper limit equals the largest delay an APNG frame can store.
            o.intervalMs = static_cast<int>(ParseNumber(arg, next(), 1, 65535));
            haveInterval = true;
        } else if (arg == "--scale-down") {
            o.scaleDown = static_cast<int>(ParseNumber(arg, next(), 1, intMax));
        } else if (arg == "--window") {
            o.window = ParseNumber(arg, next(), 1, std::numeric_limits<unsigned long>::max());
        } else {
            // Quotes argv[i], since arg has lost any "=value" part.
            throw std::invalid_argument("unknown argument '" + std::string(argv[i]) + "'");
        }
    }
    if (o.out.empty()) throw std::invalid_argument("--out FILE is required");
    // Tests whether --frames was given, not its value, so --frames 1 with an interval is accepted.
    if (haveInterval && !haveFrames)
        throw std::invalid_argument("--interval-ms only makes sense with --frames");
    o.animated = o.frames > 1;
    return o;
}

} // namespace capture
