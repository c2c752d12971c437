/*
 * Keeps caption, font, bounds and visibility in the control itself and passes each change on to
 * the platform window while there is one. AttachNative replays the stored state into a new window,
 * so the setters work before it exists as well as after.
 */
#include "framework/forms/wincontrol.h"

#include "framework/forms/form.h"
#include "framework/graphics/scale.h"

namespace fw {

std::string CaptionWithoutAccelerators(std::string_view caption) {
    std::string out;
    for (const char c : caption) {
        out += c;
        // Doubling makes a platform that takes a single ampersand as an accelerator mark show it
        // as text: "A&B" becomes "A&&B".
        if (c == '&') out += '&';
    }
    return out;
}

WinControl::WinControl(Application& app, Component* owner, std::string name)
    : Control(app, owner, std::move(name)) {}

WinControl::~WinControl() = default;

void WinControl::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    if (native_) native_->SetText(caption_);
}

void WinControl::SetFont(const fw::Font& font) {
    font_ = font;
    if (native_) native_->SetFont(font_);
}

void WinControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                           std::int32_t height) {
    Control::SetBounds(left, top, width, height);
    if (native_) native_->SetBounds(BoundsRect());
}

void WinControl::SetVisible(bool visible) {
    Control::SetVisible(visible);
    if (native_) native_->SetVisible(visible);
}

void WinControl::KeepDesign() {
    // Taken once, so repeated scaling starts from the design font and rounding does not pile up.
    if (!designFont_) designFont_ = font_;
    Control::KeepDesign();
}

void WinControl::ChangeScale(const Scale& s) {
    KeepDesign();
    // The font first: a native control sizes what it draws inside by it.
    SetFont(s.Of(*designFont_));
    Control::ChangeScale(s);
}

void WinControl::SetFocus() {
    if (native_) native_->SetFocus();
    // The form learns of the focus even when there is no platform window yet.
    UserFocused();
}

void WinControl::UserFocused() {
    if (Form* form = ParentForm()) form->FocusControl(this);
}

void WinControl::AttachNative(std::unique_ptr<NativeControl> native) {
    native_ = std::move(native);
    if (!native_) return;
    native_->SetFont(font_);
    native_->SetText(caption_);
    native_->SetBounds(BoundsRect());
    native_->SetVisible(Visible());
}

void WinControl::ReleaseNative() {
    native_.reset();
}

} // namespace fw
