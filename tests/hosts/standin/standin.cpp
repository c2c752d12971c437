// bm-hosts-standin: the smallest saver that behaves as a screen-saver host expects, used to
// prove the host tests before the real program draws inside a host's window.
//
// It takes the window named by XSCREENSAVER_WINDOW (decimal, or hexadecimal after 0x), fills
// it with one colour and writes its own process id in it, and ends only on SIGTERM, SIGINT
// or SIGHUP. It paints again whenever the server asks, and five times a second as a real
// saver animates: hosts clear their window behind the saver's back (mate-screensaver sets
// its background once the saver runs) without asking it to repaint. Its arguments are ignored
// (hosts pass
// "/s", "-root" or "--window-id 0x..."). Without the variable it has nothing to draw on and
// exits with status 2.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A green no host paints by itself, so that a test can tell our pixels from the host's.
constexpr unsigned long kFill = 0x2e8b57;
constexpr unsigned long kInk = 0xffffff;
constexpr int kFrame = 200;

// The host may destroy its window before it ends us; drawing then fails, which is no reason
// to exit: hosts take an early exit for a crash.
int ignoreXError(::Display*, XErrorEvent*) {
    return 0;
}

::Window windowFromEnvironment() {
    const char* text = std::getenv("XSCREENSAVER_WINDOW");
    if (text == nullptr || *text == '\0') return 0;
    char* end = nullptr;
    const unsigned long id = std::strtoul(text, &end, 0);
    return *end == '\0' ? id : 0;
}

void paint(::Display* d, ::Window w, GC gc) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return;
    XSetForeground(d, gc, kFill);
    XFillRectangle(d, w, gc, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
    const std::string label = "stand-in saver, process " + std::to_string(getpid()) + ", " +
                              std::to_string(a.width) + " x " + std::to_string(a.height);
    XSetForeground(d, gc, kInk);
    XDrawString(d, w, gc, 10, 20, label.c_str(), static_cast<int>(label.size()));
    XFlush(d);
}

int stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    return signalfd(-1, &set, SFD_CLOEXEC);
}

// Repaints on every exposure or resize, and every kFrame milliseconds, until a stop signal
// comes. Returns false when the X server went away.
bool serve(::Display* d, ::Window w, GC gc, int signals) {
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {signals, POLLIN, 0}};
    for (;;) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if ((e.type == Expose && e.xexpose.count == 0) || e.type == ConfigureNotify)
                paint(d, w, gc);
        }
        const int ready = poll(fds, 2, kFrame);
        if (ready == 0) paint(d, w, gc);
        if (ready <= 0) continue;
        if (fds[1].revents & POLLIN) return true;
        if (fds[0].revents & (POLLERR | POLLHUP)) return false;
    }
}

} // namespace

int main() {
    const int signals = stopSignals();
    const ::Window window = windowFromEnvironment();
    if (window == 0) {
        std::fputs("bm-hosts-standin: XSCREENSAVER_WINDOW names no window\n", stderr);
        return 2;
    }
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("bm-hosts-standin: cannot open the display\n", stderr);
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    std::fprintf(stderr, "bm-hosts-standin: drawing in window 0x%lx\n", window);
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    GC gc = XCreateGC(display, window, 0, nullptr);
    paint(display, window, gc);
    const bool stopped = serve(display, window, gc, signals);
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return stopped ? 0 : 1;
}
