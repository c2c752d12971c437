/*
 * Stands in for a windowing system in tests, keeping windows, monitors, time and text drawing in
 * memory. Windows enter themselves in the backend's list while they live, so the backend can
 * resize them and tests can look at them. Wait drives the message loop: it plays scripted events
 * first, then moves the clock to the next deadline, and ends the loop when neither is left.
 * Present copies the form's surface into the window's own picture, which shows what would have
 * reached the screen.
 */
#include "headless.h"

#include "framework/core/exceptions.h"
#include "framework/core/loop.h"
#include "framework/forms/form.h"
#include "framework/graphics/font.h"
#include "framework/graphics/icon.h"
#include "framework/graphics/surface.h"

#include <algorithm>

namespace fw {

HeadlessWindow::HeadlessWindow(HeadlessBackend& backend, Form& f, MessageLoop& loop)
    : form(f), handle(backend.nextHandle++), parent(f.ParentWindow()), backend_(backend),
      loop_(loop) {
    client = {f.ClientWidth(), f.ClientHeight()};
    // The list holds plain pointers that the destructor takes out again through backend_, so the
    // backend must outlive its windows.
    backend_.windows.push_back(this);
}

HeadlessWindow::~HeadlessWindow() {
    std::erase(backend_.windows, this);
}

void HeadlessWindow::Show(const Placement& placement) {
    origin = {placement.Client.Left, placement.Client.Top};
    client = {placement.Client.Width(), placement.Client.Height()};
    fullScreen = placement.FullScreen;
    followsParent = placement.FollowsParent;
    takesInput = placement.TakesInput;
    owner = placement.Owner;
    if (placement.Child && !backend_.foreignWindows.contains(parent)) {
        // A window made inside one that is gone is gone at once, and says so.
        Form* f = &form;
        // Posted rather than performed here, so the form handles its destruction from the message
        // loop and not in the middle of Show.
        loop_.Post([f] { f->Perform(WM_DESTROY); });
        return;
    }
    visible = true;
    // Comes last, so that the form finds the window's position, size and visibility already up to
    // date when it reacts.
    form.NativeResized(Key(), client);
}

void HeadlessControl::SetFont(const Font& f) {
    fontName = f.Name;
    fontHeight = f.Height;
    fontBold = f.Bold;
}

std::unique_ptr<NativeControl> HeadlessWindow::CreateControl(WinControl& control) {
    return std::make_unique<HeadlessControl>(control);
}

void HeadlessWindow::Present(const std::vector<Rect>& dirty) {
    ++presentCalls;
    const Surface& pixels = form.GetSurface();
    // A change of size starts a new picture filled with kNeverShown, so areas not presented since
    // then can be told from drawn ones.
    if (shown.Width() != pixels.Width() || shown.Height() != pixels.Height())
        shown = Surface(pixels.Width(), pixels.Height(), kNeverShown);
    for (const Rect& r : dirty) {
        // Widened before multiplying, so large areas do not overflow 32 bits. Overlapping
        // rectangles are counted once for each.
        presentedPixels += static_cast<std::uint64_t>(r.Width()) * r.Height();
        CopySurface(shown, r.Left, r.Top, pixels, r, SRCCOPY);
    }
}

Color HeadlessBackend::SystemColor(Color) {
    return 0xF0F0F0;
}

void HeadlessBackend::SetApplicationIcon(const IconImage& icon) {
    iconSize = {icon.Width, icon.Height};
}

std::optional<Rect> HeadlessBackend::ForeignWindowRect(std::uint64_t handle) {
    const auto it = foreignWindows.find(handle);
    if (it == foreignWindows.end()) return std::nullopt;
    const Rect rect = it->second;
    // A handle listed in vanishAfterLookup answers this one lookup and is then gone, which plays a
    // window that closes between being measured and being used. The rectangle was copied above
    // because erasing ends the iterator's use.
    if (vanishAfterLookup.erase(handle) > 0) foreignWindows.erase(it);
    return rect;
}

std::optional<Rect> HeadlessBackend::OwnerWindowRect(std::uint64_t handle) {
    const auto it = ownerWindows.find(handle);
    if (it == ownerWindows.end()) return std::nullopt;
    return it->second;
}

void HeadlessBackend::ResizeForeignWindow(std::uint64_t handle, const Rect& rect) {
    // Stored before the windows are told, so a lookup made while they react sees the new
    // rectangle. An unknown handle is added.
    foreignWindows[handle] = rect;
    for (HeadlessWindow* w : windows) {
        if (w->parent != handle || !w->visible || !w->followsParent) continue;
        w->client = {rect.Width(), rect.Height()};
        w->form.NativeResized(Key(), w->client);
    }
}

std::unique_ptr<NativeWindow> HeadlessBackend::CreateNativeWindow(Form& form, MessageLoop& loop) {
    if (failWindows) throw Exception("Error creating window");
    return std::make_unique<HeadlessWindow>(*this, form, loop);
}

void HeadlessBackend::Wait(MessageLoop& loop, std::optional<Micros> deadline) {
    if (!script.empty()) {
        // Taken off the queue before it runs, so the event may itself add to the script. One call
        // plays one event.
        auto event = std::move(script.front());
        script.pop_front();
        event(loop);
        return;
    }
    if (!deadline) {
        // Nothing is due and nobody will ever send anything: stop rather than hang.
        loop.Terminate();
        return;
    }
    // Time jumps instead of passing, so waiting for a timer costs a test no real time.
    loop.GetClock().JumpTo(*deadline);
}

std::vector<Rect> HeadlessBackend::Monitors() {
    std::vector<Rect> all{PrimaryScreen()};
    all.insert(all.end(), otherMonitors.begin(), otherMonitors.end());
    return all;
}

fw::Scale HeadlessBackend::DesktopScale(const Rect& where) {
    // The middle decides: a rectangle lying across two monitors gets the scale of the one holding
    // its centre. The first match in scales wins, and without one the general scale applies.
    const Point middle{where.Left + where.Width() / 2, where.Top + where.Height() / 2};
    for (const auto& [monitor, s] : scales)
        if (Intersects(monitor, Bounds(middle.X, middle.Y, 1, 1))) return s;
    return scale;
}

void HeadlessBackend::ChangeMonitors(std::vector<Rect> others) {
    // Replaced before the callback runs, so a listener that asks for Monitors gets the new list.
    otherMonitors = std::move(others);
    if (monitorsChanged) monitorsChanged();
}

std::vector<HeadlessWindow*> HeadlessBackend::VisibleWindows() const {
    std::vector<HeadlessWindow*> shown;
    for (HeadlessWindow* w : windows)
        if (w->visible) shown.push_back(w);
    return shown;
}

void HeadlessBackend::RequestTermination() {
    if (terminate) terminate();
}

// A negative height is that of the characters, a positive one that of the whole cell with its
// leading: -16 and 18 both give 16. Zero picks the default, and a tiny positive height still gives
// at least 1.
std::int32_t HeadlessBackend::CharHeight(const Font& font) {
    if (font.Height < 0) return -font.Height;
    if (font.Height > 0) return std::max(1, font.Height * 8 / 9);
    return DefaultFontHeight();
}

TextExtent HeadlessBackend::MeasureText(const Font& font, std::string_view text) {
    const std::int32_t c = CharHeight(font);
    // Half the character height, rounded up, plus one when bold. At height 16 "hello" measures 40
    // by 18, or 45 by 18 in bold. The count is of bytes, so a character encoded in several bytes
    // is that many cells wide.
    const std::int32_t advance = (c + 1) / 2 + (font.Bold ? 1 : 0);
    return {advance * static_cast<std::int32_t>(text.size()), c + c / 8};
}

void HeadlessBackend::DrawText(Surface& surface, const Rect& clip, Point origin, const Font& font,
                               std::string_view text) {
    // Each visible character is a solid block of the font's colour, one pixel
    // narrower than its advance, standing on the cell's internal leading.
    const std::int32_t c = CharHeight(font);
    // The same advance as in MeasureText; the two must change together, or drawn text would no
    // longer fit its measured size.
    const std::int32_t advance = (c + 1) / 2 + (font.Bold ? 1 : 0);
    const std::int32_t top = origin.Y + c / 8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        const std::int32_t left = origin.X + static_cast<std::int32_t>(i) * advance;
        // At height 16 a block is 7 wide and 16 high and starts 2 below the origin, so it ends
        // exactly at the measured height of 18. The gap of one pixel keeps neighbours apart, and a
        // block stays at least one pixel wide before clipping.
        FillSurface(surface, Intersect({left, top, left + std::max(1, advance - 1), top + c}, clip),
                    font.Color);
    }
}

} // namespace fw
