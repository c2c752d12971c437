// The least a saver like ours can do on X11: every interval, erase a
// logo-sized rectangle and draw one at a moved place in an image shared with
// the server, and put the two rectangles on the screen. No toolkit, no event
// loop, no tracking of what changed: what is left of the saver's cost once
// everything avoidable is gone. The saver is measured against it.
//
//   present_floor [interval-ms]
//
// Runs on the display in DISPLAY until SIGTERM or SIGINT, then prints
// "ticks <count> seconds <wall>".

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLogoWidth = 693;
constexpr int kLogoHeight = 106;

volatile std::sig_atomic_t stopping = 0;

void Stop(int) {
    stopping = 1;
}

std::int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

void SleepUntil(std::int64_t ns) {
    timespec t{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0 && !stopping) {
    }
}

// A full-screen window without decorations, as a saver's, marked with our
// process id so that whoever runs us can find it.
Window MakeWindow(Display* d, int width, int height) {
    const int screen = DefaultScreen(d);
    XSetWindowAttributes a{};
    a.background_pixel = BlackPixel(d, screen);
    a.override_redirect = True;
    a.event_mask = StructureNotifyMask;
    const Window w =
        XCreateWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWOverrideRedirect | CWEventMask, &a);
    const long pid = getpid();
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(d, w);
    for (XEvent e; XWindowEvent(d, w, StructureNotifyMask, &e), e.type != MapNotify;) {
    }
    return w;
}

// Short slices of time, as the saver's loop asks for them
// (framework/platform/linux/wakeup.cpp), so that both are woken alike on a busy
// machine and deliver their ticks alike.
void AskForShortSlices() {
#if defined(__linux__) && defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
    struct {
        std::uint32_t size, policy;
        std::uint64_t flags;
        std::int32_t nice;
        std::uint32_t priority;
        std::uint64_t runtime, deadline, period;
        std::uint32_t utilMin, utilMax;
    } attr{};
    if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0 || attr.policy != 0) return;
    attr.size = sizeof attr;
    attr.runtime = 300'000;
    (void)syscall(SYS_sched_setattr, 0, &attr, 0);
#endif
}

struct SharedImage {
    XShmSegmentInfo info{};
    XImage* image = nullptr;
};

bool MakeImage(Display* d, int width, int height, SharedImage& out) {
    const int screen = DefaultScreen(d);
    out.image = XShmCreateImage(d, DefaultVisual(d, screen), 24, ZPixmap, nullptr, &out.info,
                                static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!out.image || out.image->bits_per_pixel != 32) return false;
    out.info.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(out.image->bytes_per_line) * height,
               IPC_CREAT | 0600);
    if (out.info.shmid < 0) return false;
    out.info.shmaddr = out.image->data = static_cast<char*>(shmat(out.info.shmid, nullptr, 0));
    out.info.readOnly = False;
    const bool attached = XShmAttach(d, &out.info);
    XSync(d, False);
    shmctl(out.info.shmid, IPC_RMID, nullptr);
    std::memset(out.image->data, 0, static_cast<std::size_t>(out.image->bytes_per_line) * height);
    return attached;
}

struct Place {
    int left = 0, top = 0;
    bool right = true, down = true;
};

// The saver's course: 3 right or 2 left, 2 down or 1 up, turning at the edges;
// here it never leaves the screen, so that nothing needs clipping.
void Move(Place& p, int width, int height) {
    p.top = std::clamp(p.top + (p.down ? 2 : -1), 0, height - kLogoHeight);
    p.left = std::clamp(p.left + (p.right ? 3 : -2), 0, width - kLogoWidth);
    if (p.top + kLogoHeight >= height) p.down = false;
    if (p.left + kLogoWidth >= width) p.right = false;
    if (p.top <= 0) p.down = true;
    if (p.left <= 0) p.right = true;
}

} // namespace

int main(int argc, char** argv) {
    const long intervalMs = argc > 1 ? std::max(1L, std::atol(argv[1])) : 25;
    Display* d = XOpenDisplay(nullptr);
    if (!d || !XShmQueryExtension(d)) {
        std::fprintf(stderr, "present_floor: no display with shared memory\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    const int width = DisplayWidth(d, screen), height = DisplayHeight(d, screen);
    const Window window = MakeWindow(d, width, height);
    const GC gc = XCreateGC(d, window, 0, nullptr);
    SharedImage shared;
    if (!MakeImage(d, width, height, shared)) {
        std::fprintf(stderr, "present_floor: the server does not take our memory\n");
        return 1;
    }
    std::vector<std::uint32_t> logo(static_cast<std::size_t>(kLogoWidth) * kLogoHeight);
    for (std::size_t i = 0; i < logo.size(); ++i)
        logo[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    AskForShortSlices();

    const auto row = [&](int x, int y) {
        return reinterpret_cast<std::uint32_t*>(shared.image->data +
                                                static_cast<std::ptrdiff_t>(y) *
                                                    shared.image->bytes_per_line) +
               x;
    };
    const std::size_t rowBytes = sizeof(std::uint32_t) * kLogoWidth;
    Place at;
    long ticks = 0;
    const std::int64_t start = NowNs(), interval = intervalMs * 1'000'000;
    std::int64_t due = start;
    while (!stopping) {
        const Place old = at;
        Move(at, width, height);
        for (int y = 0; y < kLogoHeight; ++y)
            std::memset(row(old.left, old.top + y), 0, rowBytes);
        for (int y = 0; y < kLogoHeight; ++y)
            std::memcpy(row(at.left, at.top + y),
                        logo.data() + static_cast<std::size_t>(y) * kLogoWidth, rowBytes);
        XShmPutImage(d, window, gc, shared.image, old.left, old.top, old.left, old.top, kLogoWidth,
                     kLogoHeight, False);
        XShmPutImage(d, window, gc, shared.image, at.left, at.top, at.left, at.top, kLogoWidth,
                     kLogoHeight, False);
        XFlush(d);
        ++ticks;
        due = std::max(due + interval, NowNs());
        SleepUntil(due);
    }
    std::printf("ticks %ld seconds %.3f\n", ticks, static_cast<double>(NowNs() - start) / 1e9);
    XShmDetach(d, &shared.info);
    XCloseDisplay(d);
    shmdt(shared.info.shmaddr);
    return 0;
}
