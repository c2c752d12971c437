/*
 * Asks the X server about windows, ours and other programs', and manages child windows over the
 * connection Qt already holds. That connection is looked up at the time of a call, and the queries
 * come back empty without one; DisplayOpens alone opens a connection of its own. The event tests
 * take a raw native event and match it against one window id. A child window is created unmapped,
 * then shown, resized and destroyed by that id. Requests with no reply to wait for are flushed, or
 * they could sit in the client's buffer.
 */
#include "framework/qt/x11/x11window.h"

#include "framework/qt/x11/x11present.h"
#include "framework/qt/x11/xcbreply.h"

#include "framework/core/windowid.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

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
    // An atexit handler runs at a normal exit too, so a healthy connection leaves the exit code
    // alone. _Exit skips the remaining handlers and static destructors, and does not have to flush
    // stdio, hence the flush before it.
    if (!watched || xcb_connection_has_error(watched) == 0) return;
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace

bool Active() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// xcb_connect returns an object even when it fails, so the error has to be asked for, and the
// object is disconnected in both cases.
bool DisplayOpens(std::string& why) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool opens = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    if (!opens)
        why = "cannot open the X display \"" + qEnvironmentVariable("DISPLAY").toStdString() + "\"";
    return opens;
}

void EndQuietlyWhenTheServerGoes(bool watch) {
    // The static registers the handler once, however often watching is switched on and off; later
    // calls only change the watched pointer.
    static const bool registered = std::atexit(EndQuietlyIfTheServerWent) == 0;
    (void)registered;
    watched = watch ? Connection() : nullptr;
}

std::optional<Rect> WindowRect(std::uint64_t handle) {
    xcb_connection_t* c = Connection();
    // X window ids have 32 bits. A larger handle would be cut by the cast below and could name
    // some other window.
    if (!c || handle == 0 || handle > 0xFFFFFFFFu) return std::nullopt;
    const auto window = static_cast<xcb_window_t>(handle);
    const Reply<xcb_get_geometry_reply_t> geo(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geo) return std::nullopt;
    const Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, geo->root, 0, 0), nullptr));
    if (!at) return std::nullopt;
    // The translated point is the window's inside corner, so the border is added on all four
    // sides. With the inside at (100, 50), 300 by 200, and a border of 2, the result is {98, 48,
    // 402, 252}.
    const std::int32_t b = geo->border_width;
    return Rect{at->dst_x - b, at->dst_y - b, at->dst_x + geo->width + b,
                at->dst_y + geo->height + b};
}

bool IsDestroyOf(const void* event, std::uint64_t window) {
    const auto* ev = static_cast<const xcb_generic_event_t*>(event);
    // The top bit marks an event sent by another client with SendEvent. Masking it off accepts
    // both kinds: DestroyNotify is 17, and 145 when sent.
    if ((ev->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
    return reinterpret_cast<const xcb_destroy_notify_event_t*>(ev)->window == window;
}

std::optional<std::uint64_t> SaverHostWindow() {
    const char* text = std::getenv("XSCREENSAVER_WINDOW");
    if (!text || !*text) return std::nullopt;
    return ParseWindowId(text).value_or(0);
}

// Compares the immediate parent only: a window deeper down in parent's tree gives false.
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
    // Setting the region to zero rectangles makes it empty. Removing the region instead would
    // bring back the default, where the whole window takes input.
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
    // The server replaces this client's whole mask for the window, so the old bits have to be sent
    // again with the new one.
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
    // The event field names the window on which the event was selected; a copy delivered through
    // the parent is not taken. Moves and restacking send this event too, so true does not mean
    // that the size changed.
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
        // The offset is counted in bytes here but asked for in 4-byte units, and 16384 units are
        // 65536 bytes. A text of 100000 bytes comes as 65536, then from unit 16384 the other
        // 34464. Pieces before the last are whole units, so the division loses nothing.
        const Reply<xcb_get_property_reply_t> piece(
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER,
                                                    XCB_ATOM_STRING, offset / 4, 16384),
                                   nullptr));
        // An unset property comes back with no type and format 0, and ends the loop with the text
        // still empty.
        if (!piece || piece->format != 8 || piece->type != XCB_ATOM_STRING) break;
        const int length = xcb_get_property_value_length(piece.get());
        text.append(static_cast<const char*>(xcb_get_property_value(piece.get())),
                    static_cast<std::size_t>(length));
        offset += static_cast<std::uint32_t>(length);
        if (piece->bytes_after == 0 || length == 0) break;
    }
    return text;
}

// The answer is kept for the life of the process, even a false that came from having no connection
// yet, so the first call must wait until Qt is connected. Create is tried before SharedMemory
// because the allocator may be empty when the server has no shared memory, and then could not be
// called.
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

namespace {

// Creates the atom if the server does not know it yet. A call waits for the server's reply; a
// failed one gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

std::uint64_t CreateChildWindow(std::uint64_t parent, const Rect& client) {
    xcb_connection_t* c = Connection();
    if (!c || parent == 0 || parent > 0xFFFFFFFFu) return 0;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    // The screen's own visual, whatever the parent's (a host may use one with alpha):
    // then the border pixel and the colormap have to be given.
    const std::uint32_t mask =
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP;
    // The values must stand in the order of their mask bits, lowest first. With no background
    // pixmap the server paints nothing on exposure, and the old pixels stay until we draw.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                                    screen->default_colormap};
    // The checked request waits for the server's verdict, so a vanished parent is noticed here and
    // not later as an error among the events. X refuses a width or height of 0, so an empty client
    // rectangle becomes 1 by 1.
    const xcb_void_cookie_t made = xcb_create_window_checked(
        c, screen->root_depth, window, static_cast<xcb_window_t>(parent),
        static_cast<std::int16_t>(client.Left), static_cast<std::int16_t>(client.Top),
        static_cast<std::uint16_t>(std::max(1, client.Width())),
        static_cast<std::uint16_t>(std::max(1, client.Height())), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        screen->root_visual, mask, values);
    if (xcb_generic_error_t* error = xcb_request_check(c, made)) {
        std::free(error); // the parent has gone
        return 0;
    }
    // A host may ask it to close as it would a window of its own.
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t close = Atom(c, "WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1, &close);
    // WM_CLASS holds two strings, each ended by a zero. sizeof counts 24 bytes, twice 11 letters
    // and a zero; strlen would stop after the first name.
    static const char kClass[] = "brindlemoor\0Brindlemoor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof kClass, kClass);
    // Whose window it is, as any toolkit tells.
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                        32, 1, &pid);
    PassInputThrough(window);
    // PassInputThrough flushes only when it gets to set the region, so the properties are flushed
    // here in any case.
    xcb_flush(c);
    return window;
}

void DestroyChildWindow(std::uint64_t window) {
    if (xcb_connection_t* c = Connection()) {
        xcb_destroy_window(c, static_cast<xcb_window_t>(window));
        xcb_flush(c);
    }
}

void ShowChildWindow(std::uint64_t window, bool shown) {
    if (xcb_connection_t* c = Connection()) {
        if (shown)
            xcb_map_window(c, static_cast<xcb_window_t>(window));
        else
            xcb_unmap_window(c, static_cast<xcb_window_t>(window));
        xcb_flush(c);
    }
}

// Leaves the position as it is. Sizes below 1 are raised to 1, as at creation, because the server
// refuses 0.
void ResizeChildWindow(std::uint64_t window, Size size) {
    if (xcb_connection_t* c = Connection()) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(std::max(1, size.Width)),
                                        static_cast<std::uint32_t>(std::max(1, size.Height))};
        xcb_configure_window(c, static_cast<xcb_window_t>(window),
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(c);
    }
}

// One uncovering may arrive as several events, and area is just the rectangle of this one, so the
// caller has to handle them all.
bool IsExposeOf(const void* event, std::uint64_t window, Rect& area) {
    const auto* ev = static_cast<const xcb_generic_event_t*>(event);
    if ((ev->response_type & 0x7F) != XCB_EXPOSE) return false;
    const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(ev);
    if (expose->window != window) return false;
    area = Bounds(expose->x, expose->y, expose->width, expose->height);
    return true;
}

bool IsCloseRequestFor(const void* event, std::uint64_t window) {
    const auto* ev = static_cast<const xcb_generic_event_t*>(event);
    if ((ev->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(ev);
    if (message->window != window || message->format != 32) return false;
    // Looked up at the first client message for such a window, then kept, so later events cost no
    // round trip. Other protocols share the WM_PROTOCOLS type, which is why the first data word is
    // compared too.
    static const xcb_atom_t protocols = Atom(Connection(), "WM_PROTOCOLS");
    static const xcb_atom_t close = Atom(Connection(), "WM_DELETE_WINDOW");
    return message->type == protocols && message->data.data32[0] == close;
}

std::unique_ptr<X11Presenter> CreatePresenter(std::uint64_t window) {
    return X11Presenter::Create(Connection(), static_cast<std::uint32_t>(window));
}

} // namespace fw::qt::x11
