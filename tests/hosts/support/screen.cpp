/*
 * Sets up the monitors of a test display with xrandr and finds windows by walking the X window
 * tree. WindowAt goes down from the root to the window at a point, and IsWithin goes up from a
 * window through its parents, so together they tell whose window covers a spot. Both walks are
 * limited to 64 levels.
 */
#include "support/screen.h"

#include "support/command.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace bm_hosts {

std::vector<e2e::Rect> MakeMonitors(const e2e::Xvfb& xvfb, int count) {
    // Whole pixels only: 1280 split in three gives 426 each, and the last two columns belong to no
    // monitor.
    const int width = xvfb.Width() / count;
    std::vector<e2e::Rect> monitors;
    for (int i = 0; i < count; ++i)
        monitors.push_back({i * width, 0, width, xvfb.Height()});
    // A single monitor is the whole display, so xrandr is not needed.
    if (count == 1) return monitors;
    for (int i = 0; i < count; ++i) {
        // The output may belong to one monitor only; the others have none, as a projector
        // mirrored through a splitter would.
        const std::string geometry = std::to_string(width) + "/254x" +
                                     std::to_string(xvfb.Height()) + "/190+" +
                                     std::to_string(i * width) + "+0";
        // On a 1280x720 display split in two, the second geometry is "640/254x720/190+640+0": each
        // size in pixels is followed by one in millimetres, then comes the offset.
        const auto result = RunCommand(
            "xrandr",
            {"--setmonitor", "bm-" + std::to_string(i), geometry, i == 0 ? "screen" : "none"},
            xvfb.ClientEnvironment());
        if (!result.Succeeded()) throw std::runtime_error(result.Describe());
    }
    const auto listed = RunCommand("xrandr", {"--listmonitors"}, xvfb.ClientEnvironment());
    if (listed.out.find("Monitors: " + std::to_string(count)) == std::string::npos)
        throw std::runtime_error("Xvfb's RandR did not take the monitors:\n" + listed.Describe());
    return monitors;
}

e2e::WindowId WindowAt(const e2e::Display& display, e2e::Point point) {
    ::Display* d = display.Native();
    const ::Window root = DefaultRootWindow(d);
    ::Window current = root;
    // Each pass asks for the child of current that holds the point. The point stays in root
    // coordinates, as the server translates it from the root each time.
    for (int depth = 0; depth < 64; ++depth) {
        int x = 0;
        int y = 0;
        ::Window child = None;
        if (!XTranslateCoordinates(d, root, current, point.x, point.y, &x, &y, &child) ||
            child == None)
            break;
        current = child;
    }
    return current;
}

bool IsWithin(const e2e::Display& display, e2e::WindowId window, e2e::WindowId ancestor) {
    for (int depth = 0; depth < 64; ++depth) {
        if (window == ancestor) return true;
        const auto parent = display.Parent(window);
        if (!parent || *parent == 0 || *parent == window) return false;
        window = *parent;
    }
    return false;
}

std::optional<e2e::WindowId> ParseWindowId(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // Base 0 lets the prefix choose the notation: "0x1a" and "26" give the same id. The whole text
    // must be used up, and 0 is refused because it means no window in X.
    const unsigned long id = std::strtoul(text.c_str(), &end, 0);
    if (*end != '\0' || id == 0) return std::nullopt;
    return id;
}

bool AllBlack(const std::vector<std::uint32_t>& pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0; });
}

e2e::Point CentreOf(const e2e::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

} // namespace bm_hosts
