#pragma once

#include "framework/forms/wincontrol.h"
#include "framework/graphics/scale.h"

#include <QFontMetrics>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace fw {
class MessageLoop;
}

namespace fw::qt {

// A framework control's Qt widget. What the user does to it reaches the control
// as a message through the loop's queue; what the control decides is set here.
class QtControl : public NativeControl {
public:
    QtControl(QWidget* widget, WinControl& control, MessageLoop& loop);
    ~QtControl() override;

    void SetBounds(const Rect& r) override;
    void SetText(const std::string& text) override;
    void SetChecked(bool checked) override;
    void SetFont(const Font& font) override;
    void SetFocus() override;
    void SetVisible(bool visible) override;

    QWidget* Widget() const { return widget_; }
    // The widget that takes the keyboard focus (an edit field's inner line).
    virtual QWidget* FocusWidget() const { return widget_; }

protected:
    // Posts a message for the control, to be handled in its turn.
    void Post(std::function<void(WinControl&)> message);
    // Tells the control when the user puts the focus on this widget.
    void WatchFocus(QWidget* w);

    QPointer<QWidget> widget_;
    WinControl& control_;
    MessageLoop& loop_;

private:
    class FocusWatch;
    std::unique_ptr<FocusWatch> focusWatch_;
};

// The scale the control's form is laid out at.
fw::Scale ScaleOf(WinControl& control);

// Metrics of the font as seen on a screen of the scale's dots per inch: a style
// given these in its option draws and measures its parts (a check box's box, a
// spin button's arrow) at that scale, though Qt itself scales nothing.
QFontMetrics ScaledMetrics(const QFont& font, const fw::Scale& s);

// Makes the Qt widget for a control, inside parent.
std::unique_ptr<QtControl> CreateQtControl(WinControl& control, QWidget* parent, MessageLoop& loop);

} // namespace fw::qt
