#pragma once

#include "framework/forms/control.h"
#include "framework/forms/nativecontrol.h"
#include "framework/graphics/font.h"

#include <memory>
#include <optional>
#include <string>

namespace fw {

// The kinds of windowed control there are; a backend makes a platform window
// for each kind.
enum class ControlKind { Button, CheckBox, GroupBox, SpinEdit };

// A control with a window of its own, which can take the focus.
class WinControl : public Control {
public:
    WinControl(Application& app, Component* owner, std::string name = {});
    ~WinControl() override;

    bool IsWindowed() const override { return true; }
    virtual ControlKind Kind() const = 0;
    // Whether the user can move the focus here with Tab; the order among siblings.
    virtual bool TabStop() const { return true; }
    std::int32_t TabOrder = 0;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    const fw::Font& Font() const { return font_; }
    void SetFont(const fw::Font& font);

    void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                   std::int32_t height) override;
    void SetVisible(bool visible) override;
    // The font is scaled with the bounds.
    void ChangeScale(const Scale& s) override;
    void KeepDesign() override;

    // Gives this control the focus, on the screen and in the form.
    void SetFocus();

    // What the platform reports: the user put the focus here.
    void UserFocused();
    // The focus is leaving for another control of the form.
    virtual void DoExit() {}

    // The platform window, made with the form's window.
    void AttachNative(std::unique_ptr<NativeControl> native);
    void ReleaseNative();
    NativeControl* Native() const { return native_.get(); }

protected:
    std::string caption_;
    fw::Font font_;

private:
    std::optional<fw::Font> designFont_;
    std::unique_ptr<NativeControl> native_;
};

} // namespace fw
