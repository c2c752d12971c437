#pragma once

#include "framework/core/geometry.h"
#include "framework/graphics/font.h"

#include <string>
#include <string_view>

namespace fw {

// The text for a platform control that takes '&' as the mark of a keyboard
// accelerator: our captions carry none, so every '&' is doubled to stand for itself.
std::string CaptionWithoutAccelerators(std::string_view caption);

// A control's window on the platform: a push button, a check box, a group box
// or an edit field with spin buttons. The framework keeps the control's state;
// this only shows it.
class NativeControl {
public:
    virtual ~NativeControl() = default;
    // Bounds relative to the parent control's window.
    virtual void SetBounds(const Rect& r) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetChecked(bool checked) = 0;
    virtual void SetFont(const Font& font) = 0;
    virtual void SetFocus() = 0;
    virtual void SetVisible(bool visible) = 0;
};

} // namespace fw
