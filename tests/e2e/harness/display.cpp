// Display: the connection, X error handling and questions about windows.
#include "internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <stdexcept>
#include <type_traits>

// Window ids, and vectors of them, go to and from Xlib without conversion, so the harness's types
// must be exactly Xlib's.
static_assert(std::is_same_v<e2e::WindowId, ::Window>);
static_assert(std::is_same_v<e2e::KeySymbol, ::KeySym>);

namespace e2e {

namespace detail {

namespace {

// Traps can nest, hence a depth and not a flag. The error count only grows; each trap compares it
// with the value it saw at its own start. All connections share these variables, and nothing
// synchronises them, so traps belong on one thread.
int trapDepth = 0;
int trappedErrors = 0;
int lastTrappedError = 0;

// Takes the place of Xlib's default handler, which would end the process. Inside a trap an error
// is only counted, for the trap's owner to ask about; outside one it is printed and the run goes
// on.
int OnXError(::Display* display, XErrorEvent* event) {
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

// The initialiser of a function's static runs once, so the handler is set a single time however
// many displays are opened.
void InstallErrorHandler() {
    static const bool installed = [] {
        XSetErrorHandler(OnXError);
        return true;
    }();
    (void)installed;
}

ErrorTrap::ErrorTrap(::Display* display) : display_(display) {
    XSync(display_, False); // errors of earlier requests are not ours
    // Raised only after the sync, so late errors of earlier requests are printed, or counted
    // before an enclosing trap's inner one starts, and do not enter this trap's count.
    ++trapDepth;
    savedCount_ = trappedErrors;
}

// Requests are buffered and their errors arrive later. Syncing while the depth is still raised
// keeps an error of the scope's last request from being printed as an unexpected one.
ErrorTrap::~ErrorTrap() {
    XSync(display_, False);
    --trapDepth;
}

// The sync makes the server answer everything sent so far, so the result covers all requests up to
// this call. Once true it stays true, and errors caught by a nested trap count for the outer one
// too.
bool ErrorTrap::Failed() {
    XSync(display_, False);
    if (trappedErrors != savedCount_) error_ = lastTrappedError;
    return trappedErrors != savedCount_;
}

} // namespace detail

namespace {

// A property of 32-bit items (Xlib hands them over as longs).
std::optional<std::vector<unsigned long>> ReadLongs(::Display* d, ::Window w, Atom property,
                                                    Atom type) {
    detail::ErrorTrap trap(d);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is given in 32-bit units, so 1 << 20 asks for up to 4 MiB. False leaves the
    // property in place.
    const int r = XGetWindowProperty(d, w, property, 0, 1 << 20, False, type, &actualType, &format,
                                     &count, &after, &data);
    std::optional<std::vector<unsigned long>> out;
    // A property of another type still returns Success, only without items, so the type is
    // compared too. A property with no items gives an empty vector, not nullopt, which is why
    // callers test for both.
    if (r == Success && !trap.Failed() && actualType == type && format == 32 && data) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.emplace(items, items + count);
    }
    if (data) XFree(data);
    return out;
}

// A property of 8-bit items, whatever its type; `type` receives the type.
std::optional<std::string> ReadBytes(::Display* d, ::Window w, Atom property, Atom* type) {
    detail::ErrorTrap trap(d);
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int r = XGetWindowProperty(d, w, property, 0, 1 << 20, False, AnyPropertyType, type,
                                     &format, &count, &after, &data);
    std::optional<std::string> out;
    // The length comes from count and not from a terminating zero, so zero bytes inside the value
    // are kept. A type of None means that the window has no such property.
    if (r == Success && !trap.Failed() && *type != None && format == 8 && data)
        out.emplace(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return out;
}

// Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough from 0x80 up:
// 0xE9 becomes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. The unsigned loop variable keeps such bytes
// from being negative.
std::string Latin1ToUtf8(const std::string& in) {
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
    detail::InstallErrorHandler();
    display_ = XOpenDisplay(name.c_str());
    if (!display_) throw std::runtime_error("cannot open X display '" + name + "'");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        // Closed by hand before throwing, because the destructor does not run for an object whose
        // constructor failed.
        XCloseDisplay(display_);
        throw std::runtime_error("X display '" + name + "' has no XTEST extension");
    }
    if (!XFixesQueryExtension(display_, &event, &error)) {
        XCloseDisplay(display_);
        throw std::runtime_error("X display '" + name + "' has no XFIXES extension");
    }
    major = 4;
    minor = 0;
    // A client has to announce its XFixes version before using the extension's other requests.
    // Both variables are overwritten with the server's answer.
    XFixesQueryVersion(display_, &major, &minor);
}

Display::~Display() {
    if (display_) XCloseDisplay(display_);
}

void Display::Sync() const {
    XSync(display_, False);
}

unsigned long Display::AtomNamed(const char* name) const {
    // With False the server creates an atom it does not know yet, so an unused name still gets a
    // valid atom.
    return XInternAtom(display_, name, False);
}

WindowId Display::Root() const {
    return DefaultRootWindow(display_);
}

Size Display::ScreenSize() const {
    const int screen = DefaultScreen(display_);
    return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

bool Display::WaitFor(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout) const {
    return e2e::WaitFor(condition, timeout);
}

// Asking about a window that is gone causes an X error, which the trap absorbs. The answer holds
// only for the moment of the query.
bool Display::Exists(WindowId w) const {
    detail::ErrorTrap trap(display_);
    XWindowAttributes attrs;
    const Status ok = XGetWindowAttributes(display_, w, &attrs);
    return ok && !trap.Failed();
}

std::vector<WindowId> Display::Children(WindowId w) const {
    detail::ErrorTrap trap(display_);
    ::Window rootReturn = 0, parentReturn = 0;
    ::Window* kids = nullptr;
    unsigned int count = 0;
    std::vector<WindowId> out;
    if (XQueryTree(display_, w, &rootReturn, &parentReturn, &kids, &count) && !trap.Failed())
        out.assign(kids, kids + count);
    if (kids) XFree(kids);
    return out;
}

std::optional<WindowId> Display::Parent(WindowId w) const {
    detail::ErrorTrap trap(display_);
    ::Window rootReturn = 0, parentReturn = 0;
    ::Window* kids = nullptr;
    unsigned int count = 0;
    const Status ok = XQueryTree(display_, w, &rootReturn, &parentReturn, &kids, &count);
    // The list of children is not wanted here, but Xlib allocates it all the same. For the root
    // the call succeeds with a parent of None, so the result is 0 and not nullopt.
    if (kids) XFree(kids);
    if (!ok || trap.Failed()) return std::nullopt;
    return parentReturn;
}

std::optional<pid_t> Display::WindowPid(WindowId w) const {
    // The client sets this property itself, so a window whose program did not set it has no pid
    // here and WindowsOf passes over it.
    const auto items = ReadLongs(display_, w, AtomNamed("_NET_WM_PID"), XA_CARDINAL);
    if (!items || items->empty()) return std::nullopt;
    return static_cast<pid_t>(items->front());
}

std::vector<WindowId> Display::WindowsOf(pid_t pid) const {
    std::vector<WindowId> found;
    // Depth first, parents before their children. Windows may vanish during the walk;
    // they then simply have no children and no pid.
    std::vector<WindowId> stack{Root()};
    while (!stack.empty()) {
        const WindowId w = stack.back();
        stack.pop_back();
        if (w != Root() && WindowPid(w) == pid) found.push_back(w);
        const std::vector<WindowId> kids = Children(w);
        // Pushed in reverse so that the first child is popped first: children A and B go on as B,
        // A, and A's whole subtree is visited before B.
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return found;
}

std::vector<WindowId> Display::TopLevelWindowsOf(pid_t pid) const {
    std::vector<WindowId> out;
    // Direct children of the root only; a window that a window manager has placed inside a frame
    // is not one.
    for (WindowId w : WindowsOf(pid))
        if (Parent(w) == Root()) out.push_back(w);
    return out;
}

std::optional<WindowId> Display::WaitForWindowOf(pid_t pid,
                                                 std::chrono::milliseconds timeout) const {
    std::optional<WindowId> found;
    // The condition stores the window that it saw viewable, so the caller gets that very one.
    // After a timeout nothing was stored and the result is nullopt.
    e2e::WaitFor(
        [&] {
            for (WindowId w : TopLevelWindowsOf(pid)) {
                if (Viewable(w)) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        timeout, std::chrono::milliseconds{20});
    return found;
}

std::optional<Rect> Display::Geometry(WindowId w) const {
    detail::ErrorTrap trap(display_);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display_, w, &attrs) || trap.Failed()) return std::nullopt;
    int x = 0, y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, so the window's own origin is
    // translated to root coordinates instead. The width and height leave out the border.
    if (!XTranslateCoordinates(display_, w, Root(), 0, 0, &x, &y, &child) || trap.Failed())
        return std::nullopt;
    return Rect{x, y, attrs.width, attrs.height};
}

bool Display::Viewable(WindowId w) const {
    detail::ErrorTrap trap(display_);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display_, w, &attrs) || trap.Failed()) return false;
    // Viewable means that the ancestors are mapped too; a mapped window inside an unmapped parent
    // gives false.
    return attrs.map_state == IsViewable;
}

// Raises for a missing window, where Viewable returns false, so that a vanished window is not
// taken for an ordinary managed one.
bool Display::IsOverrideRedirect(WindowId w) const {
    detail::ErrorTrap trap(display_);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display_, w, &attrs) || trap.Failed())
        throw std::runtime_error("there is no window " + std::to_string(w));
    return attrs.override_redirect != False;
}

std::string Display::WindowName(WindowId w) const {
    Atom type = None;
    // The newer property is used only when it really is typed as UTF-8; otherwise the older
    // WM_NAME decides. With neither present the result is empty, just as for an empty name.
    if (auto name = ReadBytes(display_, w, AtomNamed("_NET_WM_NAME"), &type);
        name && type == AtomNamed("UTF8_STRING"))
        return *name;
    if (auto name = ReadBytes(display_, w, XA_WM_NAME, &type)) {
        if (type == XA_STRING) return Latin1ToUtf8(*name);
        return *name; // UTF8_STRING, or COMPOUND_TEXT as it is
    }
    return {};
}

std::vector<std::string> Display::NetWmState(WindowId w) const {
    std::vector<std::string> names;
    const auto atoms = ReadLongs(display_, w, AtomNamed("_NET_WM_STATE"), XA_ATOM);
    if (!atoms) return names;
    for (unsigned long a : *atoms) {
        // One trap for each atom, since a trap that has failed stays failed: a bad atom is left
        // out without losing those after it.
        detail::ErrorTrap trap(display_);
        char* name = XGetAtomName(display_, a);
        if (name && !trap.Failed()) names.emplace_back(name);
        if (name) XFree(name);
    }
    return names;
}

std::optional<WindowId> Display::FocusedWindow() const {
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == None) return std::nullopt;
    // PointerRoot is a special constant, not a window id, so the root is returned in its place.
    if (focus == PointerRoot) return Root();
    return focus;
}

} // namespace e2e
