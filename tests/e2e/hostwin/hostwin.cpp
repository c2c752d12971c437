// bm-hostwin: plays the part of a screen-saver settings dialog's preview area for the
// end-to-end tests.
//
//   bm-hostwin WIDTH HEIGHT [X Y]
//
// Creates a mid-grey (0x808080) top-level window, maps it, prints its id (decimal) and then
// reports on stdout, one line each:
//   child <id>            a window was created in, or reparented into, our window
//   child-mapped <id>     a child window was mapped
//   child-destroyed <id>  a child window was destroyed
//   key <keysym name>     a key was pressed while our window had the focus
//   button <n> <x> <y>    a pointer button was pressed in our window (window coordinates)
//   delete-request        a WM_DELETE_WINDOW message arrived (it is otherwise ignored)
//   destroyed             our window is gone (by the `destroy` command or by someone else)
// Commands, one per line on stdin:
//   destroy       destroy our window and keep running
//   focus         give our window the input focus
//   hide-cursor   show no cursor over our window
//   show-cursor   show the usual cursor again
//   resize W H    give our window a new size; answers "resized W H" once the server has it
//   quit          exit
// It exits with 0 on `quit`, at the end of stdin, and on SIGTERM or SIGINT.
#include "hostwinplace.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Host {
    ::Display* display = nullptr;
    ::Window window = 0;
    bool alive = false;
    Atom wmProtocols = 0;
    Atom wmDelete = 0;
    Cursor blank = 0;
};

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Requests on a window someone else just destroyed fail; say so and carry on.
int OnXError(::Display* d, XErrorEvent* e) {
    char text[128] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "bm-hostwin: X error %d (%s) for request %d\n", e->error_code, text,
                 e->request_code);
    return 0;
}

Cursor BlankCursor(::Display* d, ::Window w) {
    static const char bits[1] = {0};
    const Pixmap empty = XCreateBitmapFromData(d, w, bits, 1, 1);
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(d, empty, empty, &black, &black, 0, 0);
    XFreePixmap(d, empty);
    return cursor;
}

void SetProperties(Host& h) {
    ::Display* d = h.display;
    const char* name = "bm-hostwin";
    XStoreName(d, h.window, name);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XChangeProperty(d, h.window, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name),
                    static_cast<int>(std::strlen(name)));
    const long pid = static_cast<long>(getpid());
    XChangeProperty(d, h.window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XClassHint hint{const_cast<char*>("bm-hostwin"), const_cast<char*>("BmHostwin")};
    XSetClassHint(d, h.window, &hint);
    XSetWMProtocols(d, h.window, &h.wmDelete, 1);
}

void HandleEvent(Host& h, const XEvent& ev) {
    switch (ev.type) {
    case CreateNotify:
        if (ev.xcreatewindow.parent == h.window)
            Say("child " + std::to_string(ev.xcreatewindow.window));
        break;
    case ReparentNotify:
        if (ev.xreparent.parent == h.window && ev.xreparent.window != h.window)
            Say("child " + std::to_string(ev.xreparent.window));
        break;
    case MapNotify:
        if (ev.xmap.event == h.window && ev.xmap.window != h.window)
            Say("child-mapped " + std::to_string(ev.xmap.window));
        break;
    case DestroyNotify:
        if (ev.xdestroywindow.window == h.window) {
            if (h.alive) Say("destroyed");
            h.alive = false;
        } else if (ev.xdestroywindow.event == h.window) {
            Say("child-destroyed " + std::to_string(ev.xdestroywindow.window));
        }
        break;
    case KeyPress: {
        XKeyEvent key = ev.xkey;
        KeySym sym = NoSymbol;
        char text[16];
        XLookupString(&key, text, sizeof text, &sym, nullptr);
        const char* name = XKeysymToString(sym);
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", sym);
        Say(std::string("key ") + (name ? name : hex));
        break;
    }
    case ButtonPress:
        Say("button " + std::to_string(ev.xbutton.button) + " " + std::to_string(ev.xbutton.x) +
            " " + std::to_string(ev.xbutton.y));
        break;
    case ClientMessage:
        if (ev.xclient.message_type == h.wmProtocols && ev.xclient.format == 32 &&
            static_cast<Atom>(ev.xclient.data.l[0]) == h.wmDelete)
            Say("delete-request");
        break;
    default:
        break;
    }
}

// "resize W H": a host that changes the size of the window its guest lives in.
bool ResizeCommand(Host& h, const std::string& line) {
    int width = 0, height = 0;
    char rest = 0;
    if (std::sscanf(line.c_str(), "resize %d %d %c", &width, &height, &rest) != 2 || width < 1 ||
        height < 1 || width > 32767 || height > 32767) {
        Say("error bad size " + line);
        return true;
    }
    XResizeWindow(h.display, h.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(h.display, False);
    Say("resized " + std::to_string(width) + " " + std::to_string(height));
    return true;
}

// Returns false when the program should end.
bool HandleCommand(Host& h, const std::string& line) {
    if (line == "quit") return false;
    if (line.rfind("resize ", 0) == 0) {
        if (!h.alive) {
            Say("error no window");
            return true;
        }
        return ResizeCommand(h, line);
    }
    if (line == "destroy" || line == "focus" || line == "hide-cursor" || line == "show-cursor") {
        if (!h.alive) {
            Say("error no window");
            return true;
        }
        if (line == "destroy") {
            h.alive = false;
            XDestroyWindow(h.display, h.window);
            XSync(h.display, False);
            Say("destroyed");
        } else if (line == "focus") {
            XSetInputFocus(h.display, h.window, RevertToPointerRoot, CurrentTime);
            XSync(h.display, False);
            Say("focused");
        } else if (line == "hide-cursor") {
            if (!h.blank) h.blank = BlankCursor(h.display, h.window);
            XDefineCursor(h.display, h.window, h.blank);
            XSync(h.display, False);
            Say("cursor-hidden");
        } else {
            XUndefineCursor(h.display, h.window);
            XSync(h.display, False);
            Say("cursor-shown");
        }
        return true;
    }
    if (!line.empty()) Say("error unknown command " + line);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const auto place = testutil::ParseHostWinPlace(argc, argv);
    if (!place) return 2;
    const int width = place->width, height = place->height, x = place->x, y = place->y;

    // SIGTERM and SIGINT arrive through a descriptor, handled in the poll loop.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int sigFd = signalfd(-1, &signals, SFD_CLOEXEC);
    signal(SIGPIPE, SIG_IGN);

    Host h;
    h.display = XOpenDisplay(nullptr);
    if (!h.display) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "bm-hostwin: cannot open X display '%s'\n", name ? name : "");
        return 1;
    }
    XSetErrorHandler(OnXError);
    ::Display* d = h.display;
    const int screen = DefaultScreen(d);
    h.wmProtocols = XInternAtom(d, "WM_PROTOCOLS", False);
    h.wmDelete = XInternAtom(d, "WM_DELETE_WINDOW", False);

    XColor grey{};
    grey.red = grey.green = grey.blue = 0x8080;
    grey.flags = DoRed | DoGreen | DoBlue;
    if (!XAllocColor(d, DefaultColormap(d, screen), &grey)) grey.pixel = 0x808080;

    XSetWindowAttributes attrs{};
    attrs.background_pixel = grey.pixel;
    attrs.override_redirect = False;
    attrs.event_mask =
        StructureNotifyMask | SubstructureNotifyMask | KeyPressMask | ButtonPressMask;
    h.window =
        XCreateWindow(d, RootWindow(d, screen), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWOverrideRedirect | CWEventMask, &attrs);
    SetProperties(h);
    XSizeHints* size = XAllocSizeHints();
    size->flags = USPosition | USSize;
    size->x = x;
    size->y = y;
    size->width = width;
    size->height = height;
    XSetWMNormalHints(d, h.window, size);
    XFree(size);

    XMapWindow(d, h.window);
    for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == MapNotify && ev.xmap.window == h.window) break;
    }
    h.alive = true;
    Say(std::to_string(h.window));

    std::string input;
    for (;;) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            HandleEvent(h, ev);
        }
        XFlush(d);
        pollfd fds[3] = {{ConnectionNumber(d), POLLIN, 0}, {sigFd, POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("bm-hostwin: poll");
            return 1;
        }
        if (fds[1].revents & POLLIN) break; // SIGTERM or SIGINT
        if (fds[0].revents & (POLLERR | POLLHUP)) {
            std::fprintf(stderr, "bm-hostwin: lost the X connection\n");
            return 1;
        }
        if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[512];
            const ssize_t n = read(0, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break; // end of stdin
            input.append(buf, static_cast<std::size_t>(n));
            bool quit = false;
            for (std::size_t nl; !quit && (nl = input.find('\n')) != std::string::npos;) {
                std::string line = input.substr(0, nl);
                input.erase(0, nl + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                quit = !HandleCommand(h, line);
            }
            if (quit) break;
        }
    }
    if (h.blank) XFreeCursor(d, h.blank);
    XCloseDisplay(d);
    return 0;
}
