#include "framework/qt/x11/x11window.h"

#include "framework/qt/x11/x11present.h"
#include "framework/qt/x11/xcbreply.h"

#include "framework/core/windowid.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace fw::qt::x11 {

namespace {

xcb_connection_t* Connection() {
    if (!Active()) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The connection whose breaking ends the program quietly.
xcb_connection_t* watched = nullptr;

// Runs as the program ends: when Qt ends it over a broken connection, the
// program still ends as it always does, with exit code 0, and at once.
void EndQuietlyIfTheServerWent() {
    if (!watched || xcb_connection_has_error(watched) == 0) return;
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace

bool Active() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool DisplayOpens(std::string& why) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool opens = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    if (!opens)
        why = "cannot open the X display \"" + qEnvironmentVariable("DISPLAY").toStdString() + "\"";
    return opens;
}

void EndQuietlyWhenTheServerGoes(bool watch) {
    static const bool registered = std::atexit(EndQuietlyIfTheServerWent) == 0;
    (void)registered;
    watched = watch ? Connection() : nullptr;
}

std::optional<Rect> WindowRect(std::uint64_t handle) {
    xcb_connection_t* c = Connection();
    if (!c || handle == 0 || handle > 0xFFFFFFFFu) return std::nullopt;
    const auto window = static_cast<xcb_window_t>(handle);
    const Reply<xcb_get_geometry_reply_t> geo(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geo) return std::nullopt;
    const Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, geo->root, 0, 0), nullptr));
    if (!at) return std::nullopt;
    const std::int32_t b = geo->border_width;
    return Rect{at->dst_x - b, at->dst_y - b, at->dst_x + geo->width + b,
                at->dst_y + geo->height + b};
}

bool IsDestroyOf(const void* event, std::uint64_t window) {
    const auto* ev = static_cast<const xcb_generic_event_t*>(event);
    if ((ev->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
    return reinterpret_cast<const xcb_destroy_notify_event_t*>(ev)->window == window;
}

std::optional<std::uint64_t> SaverHostWindow() {
    const char* text = std::getenv("XSCREENSAVER_WINDOW");
    if (!text || !*text) return std::nullopt;
    return ParseWindowId(text).value_or(0);
}

bool IsChildOf(std::uint64_t window, std::uint64_t parent) {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(window)), nullptr));
    return tree && tree->parent == parent;
}

void PassInputThrough(std::uint64_t window) {
    xcb_connection_t* c = Connection();
    if (!c || !xcb_get_extension_data(c, &xcb_shape_id)->present) return;
    // Input regions came with version 1.1 of the extension.
    const Reply<xcb_shape_query_version_reply_t> version(
        xcb_shape_query_version_reply(c, xcb_shape_query_version(c), nullptr));
    if (!version || (version->major_version == 1 && version->minor_version < 1)) return;
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         static_cast<xcb_window_t>(window), 0, 0, 0, nullptr);
    xcb_flush(c);
}

std::optional<Size> WatchSize(std::uint64_t window) {
    xcb_connection_t* c = Connection();
    if (!c) return std::nullopt;
    const auto w = static_cast<xcb_window_t>(window);
    // The events we already take from that window stay selected.
    const Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    if (!attrs) return std::nullopt;
    const std::uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
    // Asked after selecting, so that no resize falls between the two.
    const Reply<xcb_get_geometry_reply_t> geo(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (!geo) return std::nullopt;
    return Size{geo->width, geo->height};
}

bool IsResizeOf(const void* event, std::uint64_t window, Size& size) {
    const auto* ev = static_cast<const xcb_generic_event_t*>(event);
    if ((ev->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY) return false;
    const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(ev);
    if (configure->window != window || configure->event != window) return false;
    size = {configure->width, configure->height};
    return true;
}

std::string DesktopResources() {
    xcb_connection_t* c = Connection();
    if (!c) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::string text;
    // In pieces: the property may be longer than one reply carries.
    for (std::uint32_t offset = 0;;) {
        const Reply<xcb_get_property_reply_t> piece(
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER,
                                                    XCB_ATOM_STRING, offset / 4, 16384),
                                   nullptr));
        if (!piece || piece->format != 8 || piece->type != XCB_ATOM_STRING) break;
        const int length = xcb_get_property_value_length(piece.get());
        text.append(static_cast<const char*>(xcb_get_property_value(piece.get())),
                    static_cast<std::size_t>(length));
        offset += static_cast<std::uint32_t>(length);
        if (piece->bytes_after == 0 || length == 0) break;
    }
    return text;
}

bool DirectPresentation() {
    static const bool direct = [] {
        xcb_connection_t* c = Connection();
        if (!c) return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // The server must take our memory too: one reached over a network may
        // offer shared memory and still refuse it.
        return X11Presenter::Create(c, root) != nullptr &&
               X11Presenter::SharedMemory(c)(1) != nullptr;
    }();
    return direct;
}

PixelAllocator SharedPixelMemory() {
    if (!DirectPresentation()) return nullptr;
    return X11Presenter::SharedMemory(Connection());
}

std::unique_ptr<X11Presenter> CreatePresenter(std::uint64_t window) {
    return X11Presenter::Create(Connection(), static_cast<std::uint32_t>(window));
}

} // namespace fw::qt::x11
