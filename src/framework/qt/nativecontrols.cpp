/*
 * Puts Qt widgets behind the framework's controls: push buttons, check boxes and group boxes here,
 * with spin edits built by CreateSpinEditControl. Setters act on the widget at once, while clicks
 * and focus changes travel the other way through Post, as calls queued on the message loop, so the
 * control's handlers don't run inside Qt's event delivery. The check box and the group box paint
 * themselves and ask for the form's scale at each paint, so a new scale takes effect at the next
 * repaint.
 */
#include "framework/qt/nativecontrols.h"

#include "framework/core/loop.h"
#include "framework/forms/button.h"
#include "framework/forms/checkbox.h"
#include "framework/forms/form.h"
#include "framework/forms/spinedit.h"
#include "framework/qt/qtbackend.h"
#include "framework/qt/spineditcontrol.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace fw::qt {

namespace {

QString Caption(const std::string& text) {
    return QString::fromStdString(CaptionWithoutAccelerators(text));
}

} // namespace

// A control that has no form yet gets a default Scale, so painting need not test for that.
fw::Scale ScaleOf(WinControl& control) {
    const Form* form = control.ParentForm();
    return form ? form->CurrentScale() : fw::Scale{};
}

// The image is never drawn on; it just carries the resolution. A style sizes things by the dpi of
// the metrics it is handed, so these make it answer for the scaled form. A scale of 1 gives 3780
// dots a metre, 3/2 gives 5669.
QFontMetrics ScaledMetrics(const QFont& font, const fw::Scale& s) {
    QImage device(1, 1, QImage::Format_RGB32);
    // Dots a metre of a screen of 96 dots an inch, times the scale.
    const int dots = static_cast<int>(std::lround(96.0 / 0.0254 * s.Num / s.Den));
    device.setDotsPerMeterX(dots);
    device.setDotsPerMeterY(dots);
    return QFontMetrics(font, &device);
}

class QtControl::FocusWatch final : public QObject {
public:
    explicit FocusWatch(QtControl& owner) : owner_(owner) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // The focus reason isn't looked at, so focus given by SetFocus is reported like a click or
        // Tab. Returning false lets the widget handle the event as usual.
        if (e->type() == QEvent::FocusIn) owner_.Post([](WinControl& c) { c.UserFocused(); });
        return false;
    }

private:
    QtControl& owner_;
};

QtControl::QtControl(QWidget* widget, WinControl& control, MessageLoop& loop)
    : widget_(widget), control_(control), loop_(loop),
      focusWatch_(std::make_unique<FocusWatch>(*this)) {}

QtControl::~QtControl() {
    // Runs before the members are destroyed, so focusWatch_ still exists while the widget that it
    // filters goes. The pointer may already be null, which delete accepts and the setters test
    // for.
    delete widget_.data();
}

void QtControl::Post(std::function<void(WinControl&)> message) {
    // The queued call captures the control and not this wrapper, so the wrapper may be gone when
    // it runs; the control itself must still exist.
    WinControl* c = &control_;
    loop_.Post([c, message = std::move(message)] { message(*c); });
}

// For the widget that can take the focus: the button and the check box call it from their
// constructors, the group box does not.
void QtControl::WatchFocus(QWidget* w) {
    w->installEventFilter(focusWatch_.get());
}

void QtControl::SetBounds(const Rect& r) {
    if (widget_) widget_->setGeometry(r.Left, r.Top, r.Width(), r.Height());
}

void QtControl::SetText(const std::string& text) {
    if (widget_) widget_->setWindowTitle(QString::fromStdString(text));
}

// Does nothing for controls without a checked state; CheckBoxControl overrides it.
void QtControl::SetChecked(bool) {}

void QtControl::SetFont(const Font& font) {
    if (widget_) widget_->setFont(ToQFont(font));
}

void QtControl::SetFocus() {
    if (QWidget* w = FocusWidget()) w->setFocus(Qt::OtherFocusReason);
}

void QtControl::SetVisible(bool visible) {
    if (widget_) widget_->setVisible(visible);
}

namespace {

class ButtonControl final : public QtControl {
public:
    ButtonControl(WinControl& control, QWidget* parent, MessageLoop& loop)
        : QtControl(new QPushButton(parent), control, loop) {
        auto* b = static_cast<QPushButton*>(widget_.data());
        // Not a default button, but Enter on a focused button presses it.
        b->setAutoDefault(true);
        b->setDefault(false);
        WatchFocus(b);
        // Capturing this is sound because the connection ends with the button, which the base
        // destructor deletes. The cast to Button is unchecked and relies on CreateQtControl
        // choosing this class by kind.
        QObject::connect(b, &QPushButton::clicked, [this] {
            Post([](WinControl& c) { static_cast<Button&>(c).UserClicked(); });
        });
    }
    void SetText(const std::string& text) override {
        if (widget_) static_cast<QPushButton*>(widget_.data())->setText(Caption(text));
    }
};

// A check box whose caption may stand to the left of the box, starting at the
// control's left edge, with the box at its right edge; its box is of the size
// the style gives at its form's scale.
class SidedCheckBox final : public QCheckBox {
public:
    SidedCheckBox(QWidget* parent, WinControl& control, bool captionLeft)
        : QCheckBox(parent), control_(control), captionLeft_(captionLeft) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        const fw::Scale scale = ScaleOf(control_);
        // Qt's own painting serves when the box is on the left at scale 1. hitButton makes the
        // same choice, and the two conditions must stay in step.
        if (!captionLeft_ && scale.IsOne()) {
            QCheckBox::paintEvent(e);
            return;
        }
        QPainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        // These metrics are for the style's measurements of box and gap; the caption is still
        // drawn in the widget's own font.
        opt.fontMetrics = ScaledMetrics(font(), scale);
        const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
        // A copy, because opt is needed unchanged for the label spacing and the text; it keeps the
        // checked and enabled state that initStyleOption filled in.
        QStyleOptionButton indicator = opt;
        // At scale 1, a 13 pixel box in a control 100 wide starts at 86, and a caption on the left
        // gets the 84 pixels up to two short of it.
        const int boxLeft = captionLeft_ ? width() - box.width() - scale.Of(1) : box.left();
        indicator.rect = QRect(boxLeft, (height() - box.height()) / 2, box.width(), box.height());
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, &p, this);
        const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, this);
        // QRect::right() is the last column inside, hence the 1: a box at 0, 20 wide, with a gap
        // of 6 puts the text at 26.
        const QRect text = captionLeft_
                               ? QRect(0, 0, indicator.rect.left() - scale.Of(2), height())
                               : QRect(indicator.rect.right() + 1 + gap, 0,
                                       width() - indicator.rect.right() - 1 - gap, height());
        style()->drawItemText(&p, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              palette(), isEnabled(), opt.text, QPalette::WindowText);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // Measured with the widget's own metrics, since the text was drawn with that font.
            focus.rect = fontMetrics()
                             .boundingRect(text, Qt::AlignLeft | Qt::AlignVCenter, opt.text)
                             .adjusted(-1, 0, 1, 0);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        }
    }
    bool hitButton(const QPoint& pos) const override {
        // Qt's hit area follows its standard layout, which doesn't match what paintEvent draws
        // here, so a click anywhere in the control counts.
        return captionLeft_ || !ScaleOf(control_).IsOne() ? rect().contains(pos)
                                                          : QCheckBox::hitButton(pos);
    }

private:
    WinControl& control_;
    bool captionLeft_;
};

class CheckBoxControl final : public QtControl {
public:
    CheckBoxControl(CheckBox& control, QWidget* parent, MessageLoop& loop)
        : QtControl(
              new SidedCheckBox(parent, control, control.Alignment == CheckAlignment::caption_left),
              control, loop) {
        // The alignment was read once, when the widget was made; changing it afterwards doesn't
        // move this box.
        auto* b = static_cast<QCheckBox*>(widget_.data());
        b->setChecked(control.Checked());
        WatchFocus(b);
        // Only what the user does: setting the box from code sends nothing back.
        QObject::connect(b, &QCheckBox::clicked, [this](bool checked) {
            // The state is carried by value, so two quick clicks are reported as two states, in
            // order, whatever the box shows by then.
            Post([checked](WinControl& c) { static_cast<CheckBox&>(c).UserToggled(checked); });
        });
    }
    void SetText(const std::string& text) override {
        if (widget_) static_cast<QCheckBox*>(widget_.data())->setText(Caption(text));
    }
    void SetChecked(bool checked) override {
        if (widget_) static_cast<QCheckBox*>(widget_.data())->setChecked(checked);
    }
};

// A group box drawn the classic way: an etched frame whose top line runs through
// the middle of the caption, and the caption in the box's own font. What lies
// inside (labels drawn on the form) shows through. Its lines and insets grow
// with its form's scale.
class FramedGroupBox final : public QGroupBox {
public:
    FramedGroupBox(QWidget* parent, WinControl& control) : QGroupBox(parent), control_(control) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const fw::Scale scale = ScaleOf(control_);
        QPainter p(this);
        const QFontMetrics fm(font());
        // Half the text height puts the top line through the caption's middle: a height of 16
        // starts the frame at 8.
        const int top = fm.height() / 2;
        // At least one pixel, so the frame can't vanish at a small scale.
        const int line = std::max(1, scale.Of(1));
        // A dark frame, and a light one a line's width right of and below it.
        const QRect frame(0, top, width() - line, height() - line - top);
        // The frame stops one line short at the right and bottom, which leaves room for the light
        // copy: at 200 by 100 with a line of 1, the dark one ends at row 98 and the light one at
        // row 99.
        Outline(p, frame, line, palette().color(QPalette::Mid));
        Outline(p, frame.translated(line, line), line, palette().color(QPalette::Light));
        if (title().isEmpty()) return;
        const QRect caption(scale.Of(8), 0, fm.horizontalAdvance(title()) + scale.Of(4),
                            fm.height());
        // Blanks the frame's line behind the caption, so it must come after both outlines and
        // before the text. At scale 1 a title 50 wide clears 54 pixels from 8, and its text starts
        // at 10, with 2 to spare on either side.
        p.fillRect(caption, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(caption.adjusted(scale.Of(2), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   title());
    }

private:
    // The edges of r, each band `line` pixels thick, inside r.
    static void Outline(QPainter& p, const QRect& r, int line, const QColor& c) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), line), c);
        // bottom() is the last row inside r: with rows 0 to 9 and a line of 2, the band starts at
        // 8.
        p.fillRect(QRect(r.left(), r.bottom() + 1 - line, r.width(), line), c);
        p.fillRect(QRect(r.left(), r.top(), line, r.height()), c);
        p.fillRect(QRect(r.right() + 1 - line, r.top(), line, r.height()), c);
    }

    WinControl& control_;
};

class GroupBoxControl final : public QtControl {
public:
    GroupBoxControl(WinControl& control, QWidget* parent, MessageLoop& loop)
        : QtControl(new FramedGroupBox(parent, control), control, loop) {
        // Tab passes over the box, and a click on it leaves the focus where it was.
        widget_->setFocusPolicy(Qt::NoFocus);
    }
    void SetText(const std::string& text) override {
        if (widget_)
            static_cast<QGroupBox*>(widget_.data())->setTitle(QString::fromStdString(text));
    }
};

} // namespace

// Kind() must agree with the control's real class, as the casts aren't checked. The result keeps
// references to the control and the loop, so both must outlive it.
std::unique_ptr<QtControl> CreateQtControl(WinControl& control, QWidget* parent,
                                           MessageLoop& loop) {
    switch (control.Kind()) {
    case ControlKind::SpinEdit:
        return CreateSpinEditControl(static_cast<SpinEdit&>(control), parent, loop);
    case ControlKind::CheckBox:
        return std::make_unique<CheckBoxControl>(static_cast<CheckBox&>(control), parent, loop);
    case ControlKind::GroupBox:
        return std::make_unique<GroupBoxControl>(control, parent, loop);
    case ControlKind::Button:
        break;
    }
    // Reached by Button and by a kind without a case of its own, so a new kind needs a case above,
    // or its clicks would be cast to Button.
    return std::make_unique<ButtonControl>(control, parent, loop);
}

} // namespace fw::qt
