// A client connection of the test's own, for making windows as another program would.
// Include after everything else: Xlib defines macros such as None and Status.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace selftest {

// A window made by a connection of the test's own, standing in for another client.
class RawClient {
public:
    explicit RawClient(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
        if (!d_) throw std::runtime_error("cannot open " + display);
    }
    ~RawClient() { XCloseDisplay(d_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Every channel has its low and high bits set differently, to catch colour mix-ups.
    static constexpr std::uint32_t kBackground = 0x13579b;

    ::Window Create(::Window parent, int x, int y, int w, int h, bool overrideRedirect = false) {
        XSetWindowAttributes attrs{};
        attrs.override_redirect = overrideRedirect ? True : False;
        attrs.background_pixel = kBackground; // Xvfb's 24-bit TrueColor: the pixel is the RGB
        const ::Window win = XCreateWindow(
            d_, parent, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, CopyFromParent,
            InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
        XSync(d_, False);
        return win;
    }
    ::Window Root() const { return DefaultRootWindow(d_); }
    Atom AtomNamed(const char* name) const { return XInternAtom(d_, name, False); }
    ::Display* Get() const { return d_; }
    void Sync() const { XSync(d_, False); }

private:
    ::Display* d_;
};

} // namespace selftest
