/*
 * Shows a line of text whose size comes from the backend's measurement. A new caption or font
 * invalidates the label and then refits its bounds if auto-sizing is on. Paint measures again only
 * to align the text. Scaling starts from a kept design font, not from the current one.
 */
#include "framework/forms/label.h"

#include "framework/forms/application.h"
#include "framework/graphics/canvas.h"
#include "framework/graphics/scale.h"

namespace fw {

Label::Label(Application& app, Component* owner, std::string name)
    : Control(app, owner, std::move(name)) {}

void Label::SetCaption(std::string caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    Invalidate();
    AdjustBounds();
}

void Label::SetFont(const fw::Font& font) {
    if (font == font_) return;
    font_ = font;
    Invalidate();
    AdjustBounds();
}

void Label::SetFontSize(std::int32_t points) {
    fw::Font f = font_;
    f.SetSize(points);
    SetFont(f);
}

void Label::SetAutoSize(bool on) {
    autoSize_ = on;
    AdjustBounds();
}

void Label::AdjustBounds() {
    if (!autoSize_) return;
    const TextExtent e = App().GetBackend().MeasureText(font_, caption_);
    // Right-aligned text keeps its right edge: Left 100, Width 50 and a new text width of 30 give
    // Left 120.
    const std::int32_t left =
        Alignment == fw::Alignment::taRightJustify ? Left() + Width() - e.Width : Left();
    SetBounds(left, Top(), e.Width, e.Height);
}

void Label::KeepDesign() {
    // Only the first call records the font; a later one would take an already scaled font for the
    // design.
    if (!designFont_) designFont_ = font_;
    Control::KeepDesign();
}

void Label::ChangeScale(const Scale& s) {
    KeepDesign();
    Control::ChangeScale(s);
    const fw::Font scaled = s.Of(*designFont_);
    if (!(scaled == font_)) {
        font_ = scaled;
        Invalidate();
    }
    // Needed even when the font stayed the same, as the scaled bounds need not fit the text.
    AdjustBounds();
}

void Label::Paint(fw::Canvas& canvas, const Rect& clip) {
    const Rect area = FormRect();
    if (!Transparent) {
        if (Form* f = ParentForm()) FillSurface(canvas.GetSurface(), clip, f->EraseColor());
    }
    Backend& backend = App().GetBackend();
    std::int32_t x = area.Left;
    if (Alignment != fw::Alignment::taLeftJustify) {
        const std::int32_t w = backend.MeasureText(font_, caption_).Width;
        x = Alignment == fw::Alignment::taRightJustify ? area.Right - w
                                                       : area.Left + (area.Width() - w) / 2;
    }
    backend.DrawText(canvas.GetSurface(), clip, {x, area.Top}, font_, caption_);
}

} // namespace fw
