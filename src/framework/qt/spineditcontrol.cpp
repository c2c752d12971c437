#include "framework/qt/spineditcontrol.h"

#include "framework/core/loop.h"
#include "framework/forms/message.h"
#include "framework/forms/spinedit.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace fw::qt {

namespace {

using Action = SpinEdit::EditAction;

// The edit field of a spin edit: whatever would put text into the field or take
// it out, by a key, the mouse, a drop or an input method, is put to the control
// first, which decides; the arrow keys step.
class SpinFilter final : public QObject {
public:
    SpinFilter(const SpinEdit& spin, std::function<void(int)> arrow)
        : spin_(spin), arrow_(std::move(arrow)) {}

    // True stops the event before the field sees it.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // X11 pastes its primary selection where the middle button is released.
            return static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton &&
                   !spin_.Permits(Action::Paste);
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            if (spin_.Permits(Action::Drop)) return false;
            e->ignore();
            return true;
        case QEvent::InputMethod:
            return InputStopped(*static_cast<QInputMethodEvent*>(e));
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            return KeyStopped(*static_cast<QKeyEvent*>(e));
        default:
            return false;
        }
    }

private:
    bool KeyStopped(QKeyEvent& k) {
        const bool shifted = k.modifiers() & Qt::ShiftModifier;
        if (k.matches(QKeySequence::Paste) || (shifted && k.key() == Qt::Key_Insert))
            return !spin_.Permits(Action::Paste);
        if (k.matches(QKeySequence::Cut) || (shifted && k.key() == Qt::Key_Delete))
            return !spin_.Permits(Action::Cut);
        if (k.type() != QEvent::KeyPress) return false;
        if (k.key() == Qt::Key_Up || k.key() == Qt::Key_Down) {
            arrow_(k.key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        // Tab and Shift+Tab move the focus here, whatever they would type.
        const std::string text = k.text().toStdString();
        char ch = 0;
        return KeyCharacter(KeyKind::Other, text, ch) && !spin_.Permits(Action::Type, text);
    }

    // An input method, and a dead key's composition, hands over finished text,
    // may show unfinished text in the field meanwhile, and may replace what is
    // there: only finished typing that the control lets through gets in.
    bool InputStopped(const QInputMethodEvent& im) {
        if (!im.preeditString().isEmpty() || im.replacementLength() != 0) return true;
        const std::string text = im.commitString().toStdString();
        return !text.empty() && !spin_.Permits(Action::Type, text);
    }

    const SpinEdit& spin_;
    std::function<void(int)> arrow_;
};

// A spin button whose arrow is of the size the style gives at its form's scale.
class SpinButton final : public QToolButton {
public:
    SpinButton(QWidget* parent, WinControl& control) : QToolButton(parent), control_(control) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        opt.fontMetrics = ScaledMetrics(font(), ScaleOf(control_));
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
    }

private:
    WinControl& control_;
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
        edit->setAcceptDrops(control.Permits(Action::Drop));
        edit->setDragEnabled(false);
        edit->installEventFilter(&filter_);
        WatchFocus(edit);
        QObject::connect(edit, &QLineEdit::textEdited, [this](const QString& text) {
            Post([t = text.toStdString()](WinControl& c) {
                static_cast<SpinEdit&>(c).UserEdited(t);
            });
        });
        for (int i = 0; i < 2; ++i)
            buttons_[i] = MakeButton(edit, i == 0 ? 1 : -1);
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
        const fw::Scale scale = ScaleOf(control_);
        const int w = scale.Of(15), inset = scale.Of(2);
        const int h = r.Height() - 2 * inset;
        edit->setTextMargins(0, 0, w, 0);
        buttons_[0]->setGeometry(r.Width() - w - inset, inset, w, h / 2);
        buttons_[1]->setGeometry(r.Width() - w - inset, inset + h / 2, w, h - h / 2);
    }

private:
    QToolButton* MakeButton(QLineEdit* edit, int direction) {
        auto* b = new SpinButton(edit, control_);
        b->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::ArrowCursor);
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
        return b;
    }

    SpinFilter filter_;
    QToolButton* buttons_[2] = {};
};

} // namespace

std::unique_ptr<QtControl> CreateSpinEditControl(SpinEdit& control, QWidget* parent,
                                                 MessageLoop& loop) {
    return std::make_unique<SpinEditControl>(control, parent, loop);
}

} // namespace fw::qt
