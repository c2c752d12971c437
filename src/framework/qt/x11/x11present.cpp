/*
 * Shows a surface's pixels in an X11 window through the MIT-SHM extension, so the server reads
 * them from shared memory instead of receiving them over the connection. Create first checks that
 * the server and the window's visual suit this. Present then sends surfaces allocated through
 * SharedMemory directly, and others by way of the shared image copy_. Fill paints plain rectangles
 * with the same graphics context. The connection is borrowed throughout and must outlive the
 * presenter, the allocator and the pixel memory.
 */
#include "framework/qt/x11/x11present.h"

#include "framework/qt/x11/xcbreply.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace fw::qt::x11 {

namespace {

// The window's visual stores 0x00RRGGBB in 32 bits, least significant byte first.
bool PixelsFit(xcb_connection_t* c, xcb_window_t window, std::uint8_t& depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    // A null reply, as for a window that no longer exists, counts as not fitting.
    const Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    const Reply<xcb_get_geometry_reply_t> geo(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!attrs || !geo) return false;
    depth = geo->depth;
    // Depth 24 may be stored in 24 or 32 bits a pixel. If it is not 32, depth becomes 0, which the
    // test for at least 24 below then turns down.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth && f.data->bits_per_pixel != 32) depth = 0;
    // The window reports only its visual's id, so the colour masks have to be looked up among the
    // visuals of each screen and depth.
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == attrs->visual && d.data->depth == depth && depth >= 24 &&
                    v.data->red_mask == 0xFF0000 && v.data->green_mask == 0x00FF00 &&
                    v.data->blue_mask == 0x0000FF)
                    return true;
    return false;
}

} // namespace

// A System V shared memory segment, attached here and in the X server.
class SharedPixels final : public PixelMemory {
public:
    // Takes a count of pixels, not bytes: 1920 x 1080 is 2,073,600 pixels, or 8,294,400 bytes. A
    // step that fails undoes the ones before it and gives null, and so does a count of zero, which
    // shmget refuses.
    static std::unique_ptr<SharedPixels> Make(xcb_connection_t* c, std::size_t count) {
        const int id = shmget(IPC_PRIVATE, count * sizeof(std::uint32_t), IPC_CREAT | 0600);
        if (id < 0) return nullptr;
        void* at = shmat(id, nullptr, 0);
        // shmat reports failure as the address -1, not as null.
        if (at == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return nullptr;
        }
        const xcb_shm_seg_t seg = xcb_generate_id(c);
        // The checked request waits for the server's answer, so the id is not removed before the
        // server has attached. The final 1 asks for a read-only attachment, enough for images that
        // are only read from it.
        const Reply<xcb_generic_error_t> error(xcb_request_check(
            c, xcb_shm_attach_checked(c, seg, static_cast<std::uint32_t>(id), 1)));
        // Once both sides hold it, the segment goes with the last of them, even after a crash.
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            shmdt(at);
            return nullptr;
        }
        return std::unique_ptr<SharedPixels>(
            new SharedPixels(c, seg, static_cast<std::uint32_t*>(at)));
    }
    // The server handles requests in order, so images already queued from this segment are drawn
    // before it detaches. Unmapping the memory here leaves the server's own attachment alone.
    ~SharedPixels() override {
        xcb_shm_detach(connection_, segment_);
        xcb_flush(connection_);
        shmdt(pixels_);
    }
    std::uint32_t* Pixels() override { return pixels_; }
    std::uint32_t Segment() const { return segment_; }

private:
    SharedPixels(xcb_connection_t* c, xcb_shm_seg_t seg, std::uint32_t* pixels)
        : connection_(c), segment_(seg), pixels_(pixels) {}
    xcb_connection_t* connection_;
    xcb_shm_seg_t segment_;
    std::uint32_t* pixels_;
};

PixelAllocator X11Presenter::SharedMemory(xcb_connection_t* c) {
    return [c](std::size_t count) -> std::unique_ptr<PixelMemory> {
        return SharedPixels::Make(c, count);
    };
}

// Null means that this way of presenting cannot be used for the window. The depth found here is
// kept because each image put must name the window's own depth.
std::unique_ptr<X11Presenter> X11Presenter::Create(xcb_connection_t* c, std::uint32_t window) {
    if (!c) return nullptr;
    const Reply<xcb_shm_query_version_reply_t> shm(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    if (!shm) return nullptr;
    std::uint8_t depth = 0;
    if (!PixelsFit(c, window, depth)) return nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(c, window, depth));
}

X11Presenter::X11Presenter(xcb_connection_t* c, std::uint32_t window, std::uint8_t depth)
    : connection_(c), window_(window), depth_(depth) {
    gc_ = xcb_generate_id(c);
    // A graphics context by default has the server report exposures after copies made with it;
    // these events are not wanted here.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

X11Presenter::~X11Presenter() {
    copy_.reset();
    xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
}

void X11Presenter::Present(const Surface& surface, const std::vector<Rect>& rects) {
    if (surface.Empty()) return;
    // A surface in shared memory goes straight to the server; any other is
    // copied into a shared image of our own first.
    auto* shared = dynamic_cast<SharedPixels*>(surface.Memory());
    // The cast also gives null when the surface has no memory object, which leads to the copying
    // path as well.
    if (!shared) {
        // The copy is kept between calls and remade only when the surface's size changes. The old
        // one is released first, so two are not held at once; if the new one fails, copy_ stays
        // null and the next call tries again.
        if (!copy_ || surface.Width() != width_ || surface.Height() != height_) {
            copy_.reset();
            width_ = height_ = 0;
            copy_ = SharedPixels::Make(connection_, static_cast<std::size_t>(surface.Width()) *
                                                        static_cast<std::size_t>(surface.Height()));
            if (!copy_) return;
            width_ = surface.Width();
            height_ = surface.Height();
        }
    }
    const std::uint32_t segment = shared ? shared->Segment() : copy_->Segment();
    for (const Rect& r : rects) {
        // Clipping keeps both the copy and the request inside the image: on a surface 100 wide, a
        // rectangle from 90 to 120 is cut to 90 to 100.
        const Rect area = Intersect(r, surface.Bounds());
        if (area.Empty()) continue;
        if (!shared) {
            // Only the changed area is copied. Rows in the copy follow each other without padding,
            // so at width 100, row 2 and left 90 start at pixel 290.
            for (std::int32_t y = area.Top; y < area.Bottom; ++y)
                std::memcpy(copy_->Pixels() + static_cast<std::size_t>(y) * width_ + area.Left,
                            surface.Row(y) + area.Left,
                            sizeof(std::uint32_t) * static_cast<std::size_t>(area.Width()));
        }
        // Source and destination use the same coordinates, so the surface's corner lies on the
        // window's. The request is only queued, and no completion event is asked for: the server
        // reads the segment when it reaches the request.
        xcb_shm_put_image(
            connection_, window_, gc_, static_cast<std::uint16_t>(surface.Width()),
            static_cast<std::uint16_t>(surface.Height()), static_cast<std::uint16_t>(area.Left),
            static_cast<std::uint16_t>(area.Top), static_cast<std::uint16_t>(area.Width()),
            static_cast<std::uint16_t>(area.Height()), static_cast<std::int16_t>(area.Left),
            static_cast<std::int16_t>(area.Top), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
    }
    xcb_flush(connection_);
}

void X11Presenter::Fill(const std::vector<Rect>& rects, Color color) {
    std::vector<xcb_rectangle_t> boxes;
    for (const Rect& r : rects)
        if (!r.Empty())
            boxes.push_back({static_cast<std::int16_t>(r.Left), static_cast<std::int16_t>(r.Top),
                             static_cast<std::uint16_t>(r.Width()),
                             static_cast<std::uint16_t>(r.Height())});
    // With nothing left to fill, the context is not touched and no request is sent.
    if (boxes.empty()) return;
    // The window's pixels are 0x00RRGGBB (see Create), a colour as it is.
    const std::uint32_t pixel = color & 0xFFFFFF;
    // The colour stays set in the shared context, which does not affect Present: images in Z
    // format ignore the foreground.
    xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &pixel);
    xcb_poly_fill_rectangle(connection_, window_, gc_, static_cast<std::uint32_t>(boxes.size()),
                            boxes.data());
    xcb_flush(connection_);
}

} // namespace fw::qt::x11
