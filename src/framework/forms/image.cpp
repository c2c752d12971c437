/*
 * Draws a picture unscaled, at the control's top left corner or centred in it. A new picture or a
 * change of centring only invalidates the control; Paint later copies the part that shows to the
 * form's surface.
 */
#include "framework/forms/image.h"

namespace fw {

Image::Image(Application& app, Component* owner, std::string name)
    : Control(app, owner, std::move(name)) {
    picture_.OnChange = [this] { PictureChanged(); };
}

void Image::SetAutoSize(bool on) {
    autoSize_ = on;
    if (on) PictureChanged();
}

void Image::SetCenter(bool on) {
    center_ = on;
    Invalidate();
}

void Image::AdjustSize(std::int32_t& width, std::int32_t& height) {
    if (!autoSize_) return;
    width = picture_.Width();
    height = picture_.Height();
}

void Image::PictureChanged() {
    if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0)
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}

Rect Image::PictureRect() const {
    const Rect area = FormRect();
    std::int32_t left = area.Left, top = area.Top;
    if (center_) {
        // Negative for a picture wider than the control: 100 in 61 gives -39 / 2 = -19, so both
        // sides are cut off.
        left += (area.Width() - picture_.Width()) / 2;
        top += (area.Height() - picture_.Height()) / 2;
    }
    return Bounds(left, top, picture_.Width(), picture_.Height());
}

void Image::Paint(fw::Canvas& canvas, const Rect& clip) {
    const Graphic* g = picture_.GetGraphic();
    if (!g || g->Empty()) return;
    const Rect place = PictureRect();
    const Rect visible = Intersect(Intersect(place, clip), FormRect());
    if (visible.Empty()) return;
    const Surface& pixels = g->Pixels();
    // The same part in the picture's own pixels: with place.Left 10 and visible.Left 25 the copy
    // starts at column 15.
    const Rect from = Bounds(visible.Left - place.Left, visible.Top - place.Top, visible.Width(),
                             visible.Height());
    CopySurface(canvas.GetSurface(), visible.Left, visible.Top, pixels, from, SRCCOPY);
}

} // namespace fw
