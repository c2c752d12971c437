#pragma once

#include "framework/control.h"
#include "framework/font.h"

#include <functional>
#include <memory>
#include <string>

namespace fw {

class WinControl;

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

using NotifyEventHandler = std::function<void(Component* Sender)>;

// A control with a window of its own, which can take the focus.
class WinControl : public Control {
public:
    WinControl(Application& app, Component* owner, std::string name = {});
    ~WinControl() override;

    bool IsWindowed() const override { return true; }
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

    // Gives this control the focus, on the screen and in the form.
    void SetFocus();
    bool Focused() const;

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
    std::unique_ptr<NativeControl> native_;
};

class Button : public WinControl {
public:
    using WinControl::WinControl;
    NotifyEventHandler OnClick;
    // A click, from the user or from code: the handler runs.
    void Click();
    // The user clicked: the button takes the focus first, as a click does.
    void UserClicked();
};

enum class CheckAlignment { caption_right, caption_left };

class CheckBox : public WinControl {
public:
    using WinControl::WinControl;
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    // Where the caption stands beside the box.
    CheckAlignment Alignment = CheckAlignment::caption_right;
    // The user ticked or unticked the box.
    void UserToggled(bool checked);

private:
    bool checked_ = false;
};

// A frame with a caption around other controls; it takes no focus itself.
class GroupBox : public WinControl {
public:
    using WinControl::WinControl;
    bool TabStop() const override { return false; }
};

} // namespace fw
