#include "framework/qt/nativecontrols.h"

#include "framework/button.h"
#include "framework/checkbox.h"
#include "framework/loop.h"
#include "framework/qt/qtbackend.h"
#include "framework/spinedit.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolButton>

namespace fw::qt {

namespace {

// Our captions carry no keyboard accelerators: an ampersand is just that.
QString Caption(const std::string& text) {
    return QString::fromStdString(text).replace('&', "&&");
}

} // namespace

class QtControl::FocusWatch final : public QObject {
public:
    explicit FocusWatch(QtControl& owner) : owner_(owner) {}
    bool eventFilter(QObject*, QEvent* e) override {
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
    delete widget_.data();
}

void QtControl::Post(std::function<void(WinControl&)> message) {
    WinControl* c = &control_;
    loop_.Post([c, message = std::move(message)] { message(*c); });
}

void QtControl::WatchFocus(QWidget* w) {
    w->installEventFilter(focusWatch_.get());
}

void QtControl::SetBounds(const Rect& r) {
    if (widget_) widget_->setGeometry(r.Left, r.Top, r.Width(), r.Height());
}

void QtControl::SetText(const std::string& text) {
    if (widget_) widget_->setWindowTitle(QString::fromStdString(text));
}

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
        QObject::connect(b, &QPushButton::clicked, [this] {
            Post([](WinControl& c) { static_cast<Button&>(c).UserClicked(); });
        });
    }
    void SetText(const std::string& text) override {
        if (widget_) static_cast<QPushButton*>(widget_.data())->setText(Caption(text));
    }
};

// A check box whose caption may stand to the left of the box, starting at the
// control's left edge, with the box at its right edge.
class SidedCheckBox final : public QCheckBox {
public:
    SidedCheckBox(QWidget* parent, bool captionLeft)
        : QCheckBox(parent), captionLeft_(captionLeft) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        if (!captionLeft_) {
            QCheckBox::paintEvent(e);
            return;
        }
        QPainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
        QStyleOptionButton indicator = opt;
        indicator.rect = QRect(width() - box.width() - 1, (height() - box.height()) / 2,
                               box.width(), box.height());
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, &p, this);
        const QRect text(0, 0, indicator.rect.left() - 2, height());
        style()->drawItemText(&p, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              palette(), isEnabled(), opt.text, QPalette::WindowText);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = fontMetrics()
                             .boundingRect(text, Qt::AlignLeft | Qt::AlignVCenter, opt.text)
                             .adjusted(-1, 0, 1, 0);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        }
    }
    bool hitButton(const QPoint& pos) const override {
        return captionLeft_ ? rect().contains(pos) : QCheckBox::hitButton(pos);
    }

private:
    bool captionLeft_;
};

class CheckBoxControl final : public QtControl {
public:
    CheckBoxControl(CheckBox& control, QWidget* parent, MessageLoop& loop)
        : QtControl(new SidedCheckBox(parent, control.Alignment == CheckAlignment::caption_left),
                    control, loop) {
        auto* b = static_cast<QCheckBox*>(widget_.data());
        b->setChecked(control.Checked());
        WatchFocus(b);
        // Only what the user does: setting the box from code sends nothing back.
        QObject::connect(b, &QCheckBox::clicked, [this](bool checked) {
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
// inside (labels drawn on the form) shows through.
class FramedGroupBox final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics fm(font());
        const int top = fm.height() / 2;
        const QRect frame(0, top, width() - 2, height() - top - 2);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(frame);
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(frame.translated(1, 1));
        if (title().isEmpty()) return;
        const QRect caption(8, 0, fm.horizontalAdvance(title()) + 4, fm.height());
        p.fillRect(caption, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(caption.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title());
    }
};

class GroupBoxControl final : public QtControl {
public:
    GroupBoxControl(WinControl& control, QWidget* parent, MessageLoop& loop)
        : QtControl(new FramedGroupBox(parent), control, loop) {
        widget_->setFocusPolicy(Qt::NoFocus);
    }
    void SetText(const std::string& text) override {
        if (widget_)
            static_cast<QGroupBox*>(widget_.data())->setTitle(QString::fromStdString(text));
    }
};

// The edit field of a spin edit: what the user does to its text is put to the
// control, which decides; the arrow keys step.
class SpinFilter final : public QObject {
public:
    SpinFilter(const SpinEdit& spin, std::function<void(int)> arrow)
        : spin_(spin), arrow_(std::move(arrow)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        using Action = SpinEdit::EditAction;
        if (e->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton)
            return !spin_.Permits(Action::Paste); // X11 pastes the selection so
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const bool shifted = k->modifiers() & Qt::ShiftModifier;
        if (k->matches(QKeySequence::Paste) || (shifted && k->key() == Qt::Key_Insert))
            return !spin_.Permits(Action::Paste);
        if (k->matches(QKeySequence::Cut) || (shifted && k->key() == Qt::Key_Delete))
            return !spin_.Permits(Action::Cut);
        if (e->type() != QEvent::KeyPress) return false;
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            arrow_(k->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        const QByteArray text = k->text().toUtf8();
        if (!text.isEmpty() && text != "\x7f") {
            if (text.size() != 1 || !spin_.Permits(Action::Type, text[0])) return true;
        }
        return false;
    }

private:
    const SpinEdit& spin_;
    std::function<void(int)> arrow_;
};

class SpinEditControl final : public QtControl {
public:
    SpinEditControl(SpinEdit& control, QWidget* parent, MessageLoop& loop)
        : QtControl(new QLineEdit(parent), control, loop), filter_(control, [this](int direction) {
              Post([direction](WinControl& c) {
                  static_cast<SpinEdit&>(c).UserArrowKey(direction);
              });
          }) {
        auto* edit = static_cast<QLineEdit*>(widget_.data());
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setAcceptDrops(control.Permits(SpinEdit::EditAction::Drop));
        edit->setDragEnabled(false);
        edit->installEventFilter(&filter_);
        WatchFocus(edit);
        QObject::connect(edit, &QLineEdit::textEdited, [this](const QString& text) {
            Post([t = text.toStdString()](WinControl& c) {
                static_cast<SpinEdit&>(c).UserEdited(t);
            });
        });
        for (int i = 0; i < 2; ++i) {
            auto* b = new QToolButton(edit);
            b->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
            b->setFocusPolicy(Qt::NoFocus);
            b->setCursor(Qt::ArrowCursor);
            const int direction = i == 0 ? 1 : -1;
            QObject::connect(b, &QToolButton::pressed, [this, direction] {
                Post([direction](WinControl& c) {
                    static_cast<SpinEdit&>(c).UserButton(direction, true);
                });
            });
            QObject::connect(b, &QToolButton::released, [this, direction] {
                Post([direction](WinControl& c) {
                    static_cast<SpinEdit&>(c).UserButton(direction, false);
                });
            });
            buttons_[i] = b;
        }
    }
    void SetText(const std::string& text) override {
        auto* edit = static_cast<QLineEdit*>(widget_.data());
        const QString t = QString::fromStdString(text);
        if (edit && edit->text() != t) edit->setText(t);
    }
    void SetBounds(const Rect& r) override {
        QtControl::SetBounds(r);
        auto* edit = static_cast<QLineEdit*>(widget_.data());
        if (!edit) return;
        // The buttons sit inside the field's frame, on its right.
        const int w = 15, inset = 2;
        const int h = r.Height() - 2 * inset;
        edit->setTextMargins(0, 0, w, 0);
        buttons_[0]->setGeometry(r.Width() - w - inset, inset, w, h / 2);
        buttons_[1]->setGeometry(r.Width() - w - inset, inset + h / 2, w, h - h / 2);
    }

private:
    SpinFilter filter_;
    QToolButton* buttons_[2] = {};
};

} // namespace

std::unique_ptr<QtControl> CreateQtControl(WinControl& control, QWidget* parent,
                                           MessageLoop& loop) {
    switch (control.Kind()) {
    case ControlKind::SpinEdit:
        return std::make_unique<SpinEditControl>(static_cast<SpinEdit&>(control), parent, loop);
    case ControlKind::CheckBox:
        return std::make_unique<CheckBoxControl>(static_cast<CheckBox&>(control), parent, loop);
    case ControlKind::GroupBox:
        return std::make_unique<GroupBoxControl>(control, parent, loop);
    case ControlKind::Button:
        break;
    }
    return std::make_unique<ButtonControl>(control, parent, loop);
}

} // namespace fw::qt
