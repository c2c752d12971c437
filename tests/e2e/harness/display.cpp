// Display: the connection, X error handling and questions about windows.
#include "internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <stdexcept>
#include <type_traits>

static_assert(std::is_same_v<e2e::WindowId, ::Window>);
static_assert(std::is_same_v<e2e::KeySymbol, ::KeySym>);

namespace e2e {

namespace detail {

namespace {

int trapDepth = 0;
int trappedErrors = 0;
int lastTrappedError = 0;

int onXError(::Display* display, XErrorEvent* event) {
    if (trapDepth > 0) {
        ++trappedErrors;
        lastTrappedError = event->error_code;
        return 0;
    }
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "e2e: X error %d (%s), request %d.%d, resource 0x%lx\n", event->error_code,
                 text, event->request_code, event->minor_code, event->resourceid);
    return 0;
}

} // namespace

void installErrorHandler() {
    static const bool installed = [] {
        XSetErrorHandler(onXError);
        return true;
    }();
    (void)installed;
}

ErrorTrap::ErrorTrap(::Display* display) : display_(display) {
    XSync(display_, False); // errors of earlier requests are not ours
    ++trapDepth;
    savedCount_ = trappedErrors;
}

ErrorTrap::~ErrorTrap() {
    XSync(display_, False);
    --trapDepth;
}

bool ErrorTrap::failed() {
    XSync(display_, False);
    if (trappedErrors != savedCount_) error_ = lastTrappedError;
    return trappedErrors != savedCount_;
}

} // namespace detail

namespace {

// A property of 32-bit items (Xlib hands them over as longs).
std::optional<std::vector<unsigned long>> readLongs(::Display* d, ::Window w, Atom property,
                                                    Atom type) {
    detail::ErrorTrap trap(d);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int r = XGetWindowProperty(d, w, property, 0, 1 << 20, False, type, &actualType, &format,
                                     &count, &after, &data);
    std::optional<std::vector<unsigned long>> out;
    if (r == Success && !trap.failed() && actualType == type && format == 32 && data) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.emplace(items, items + count);
    }
    if (data) XFree(data);
    return out;
}

// A property of 8-bit items, whatever its type; `type` receives the type.
std::optional<std::string> readBytes(::Display* d, ::Window w, Atom property, Atom* type) {
    detail::ErrorTrap trap(d);
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int r = XGetWindowProperty(d, w, property, 0, 1 << 20, False, AnyPropertyType, type,
                                     &format, &count, &after, &data);
    std::optional<std::string> out;
    if (r == Success && !trap.failed() && *type != None && format == 8 && data)
        out.emplace(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return out;
}

std::string latin1ToUtf8(const std::string& in) {
    std::string out;
    for (unsigned char c : in) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

} // namespace

Display::Display(const std::string& name) : name_(name) {
    detail::installErrorHandler();
    display_ = XOpenDisplay(name.c_str());
    if (!display_) throw std::runtime_error("cannot open X display '" + name + "'");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        throw std::runtime_error("X display '" + name + "' has no XTEST extension");
    }
    if (!XFixesQueryExtension(display_, &event, &error)) {
        XCloseDisplay(display_);
        throw std::runtime_error("X display '" + name + "' has no XFIXES extension");
    }
    major = 4;
    minor = 0;
    XFixesQueryVersion(display_, &major, &minor);
}

Display::~Display() {
    if (display_) XCloseDisplay(display_);
}

void Display::sync() const {
    XSync(display_, False);
}

unsigned long Display::atom(const char* name) const {
    return XInternAtom(display_, name, False);
}

WindowId Display::root() const {
    return DefaultRootWindow(display_);
}

Size Display::screenSize() const {
    const int screen = DefaultScreen(display_);
    return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

bool Display::waitFor(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout) const {
    return e2e::waitFor(condition, timeout);
}

bool Display::exists(WindowId w) const {
    detail::ErrorTrap trap(display_);
    XWindowAttributes attrs;
    const Status ok = XGetWindowAttributes(display_, w, &attrs);
    return ok && !trap.failed();
}

std::vector<WindowId> Display::children(WindowId w) const {
    detail::ErrorTrap trap(display_);
    ::Window rootReturn = 0, parentReturn = 0;
    ::Window* kids = nullptr;
    unsigned int count = 0;
    std::vector<WindowId> out;
    if (XQueryTree(display_, w, &rootReturn, &parentReturn, &kids, &count) && !trap.failed())
        out.assign(kids, kids + count);
    if (kids) XFree(kids);
    return out;
}

std::optional<WindowId> Display::parent(WindowId w) const {
    detail::ErrorTrap trap(display_);
    ::Window rootReturn = 0, parentReturn = 0;
    ::Window* kids = nullptr;
    unsigned int count = 0;
    const Status ok = XQueryTree(display_, w, &rootReturn, &parentReturn, &kids, &count);
    if (kids) XFree(kids);
    if (!ok || trap.failed()) return std::nullopt;
    return parentReturn;
}

std::optional<pid_t> Display::windowPid(WindowId w) const {
    const auto items = readLongs(display_, w, atom("_NET_WM_PID"), XA_CARDINAL);
    if (!items || items->empty()) return std::nullopt;
    return static_cast<pid_t>(items->front());
}

std::vector<WindowId> Display::windowsOf(pid_t pid) const {
    std::vector<WindowId> found;
    // Depth first, parents before their children. Windows may vanish during the walk;
    // they then simply have no children and no pid.
    std::vector<WindowId> stack{root()};
    while (!stack.empty()) {
        const WindowId w = stack.back();
        stack.pop_back();
        if (w != root() && windowPid(w) == pid) found.push_back(w);
        const std::vector<WindowId> kids = children(w);
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return found;
}

std::vector<WindowId> Display::topLevelWindowsOf(pid_t pid) const {
    std::vector<WindowId> out;
    for (WindowId w : windowsOf(pid))
        if (parent(w) == root()) out.push_back(w);
    return out;
}

std::optional<WindowId> Display::waitForWindowOf(pid_t pid,
                                                 std::chrono::milliseconds timeout) const {
    std::optional<WindowId> found;
    e2e::waitFor(
        [&] {
            for (WindowId w : topLevelWindowsOf(pid)) {
                if (isViewable(w)) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        timeout, std::chrono::milliseconds{20});
    return found;
}

std::optional<Rect> Display::geometry(WindowId w) const {
    detail::ErrorTrap trap(display_);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display_, w, &attrs) || trap.failed()) return std::nullopt;
    int x = 0, y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(display_, w, root(), 0, 0, &x, &y, &child) || trap.failed())
        return std::nullopt;
    return Rect{x, y, attrs.width, attrs.height};
}

bool Display::isViewable(WindowId w) const {
    detail::ErrorTrap trap(display_);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display_, w, &attrs) || trap.failed()) return false;
    return attrs.map_state == IsViewable;
}

bool Display::isOverrideRedirect(WindowId w) const {
    detail::ErrorTrap trap(display_);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display_, w, &attrs) || trap.failed())
        throw std::runtime_error("there is no window " + std::to_string(w));
    return attrs.override_redirect != False;
}

std::string Display::windowName(WindowId w) const {
    Atom type = None;
    if (auto name = readBytes(display_, w, atom("_NET_WM_NAME"), &type);
        name && type == atom("UTF8_STRING"))
        return *name;
    if (auto name = readBytes(display_, w, XA_WM_NAME, &type)) {
        if (type == XA_STRING) return latin1ToUtf8(*name);
        return *name; // UTF8_STRING, or COMPOUND_TEXT as it is
    }
    return {};
}

std::vector<std::string> Display::netWmState(WindowId w) const {
    std::vector<std::string> names;
    const auto atoms = readLongs(display_, w, atom("_NET_WM_STATE"), XA_ATOM);
    if (!atoms) return names;
    for (unsigned long a : *atoms) {
        detail::ErrorTrap trap(display_);
        char* name = XGetAtomName(display_, a);
        if (name && !trap.failed()) names.emplace_back(name);
        if (name) XFree(name);
    }
    return names;
}

std::optional<WindowId> Display::inputFocus() const {
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == None) return std::nullopt;
    if (focus == PointerRoot) return root();
    return focus;
}

} // namespace e2e
