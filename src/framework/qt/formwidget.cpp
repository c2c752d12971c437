#include "framework/qt/formwidget.h"

#include "framework/core/loop.h"
#include "framework/forms/form.h"
#include "framework/forms/message.h"
#include "framework/qt/nativecontrols.h"
#include "framework/qt/qtbackend.h"
#include "framework/qt/x11/x11present.h"
#include "framework/qt/x11/x11window.h"

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

namespace fw::qt {

FormWidget::FormWidget(Form& form, MessageLoop& loop, bool direct, BackendKey key)
    : form_(form), loop_(loop), direct_(direct), key_(key) {
    // Every pixel comes from the form's surface; Qt need not erase anything first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    if (direct_) setAttribute(Qt::WA_PaintOnScreen);
    setMouseTracking(true);
    // A form with controls never takes the focus itself, as a window on Windows
    // does not: a click on its background, a label or a group box leaves the
    // focus where it was, and Tab visits the controls alone. A form without
    // controls takes the keys itself.
    setFocusPolicy(form.HasWindowedControls() ? Qt::NoFocus : Qt::StrongFocus);
}

FormWidget::~FormWidget() = default;

QPaintEngine* FormWidget::paintEngine() const {
    return direct_ ? nullptr : QWidget::paintEngine();
}

x11::X11Presenter* FormWidget::Presenter() {
    if (!presenter_) presenter_ = x11::CreatePresenter(winId());
    return presenter_.get();
}

void FormWidget::Present(const std::vector<Rect>& dirty) {
    if (!direct_) {
        for (const Rect& r : dirty)
            update(r.Left, r.Top, r.Width(), r.Height());
        return;
    }
    if (x11::X11Presenter* p = Presenter()) p->Present(form_.GetSurface(), dirty);
}

void FormWidget::PostMessage(std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    Form* form = &form_;
    loop_.Post([form, msg, wp, lp] { form->Perform(msg, wp, lp); });
}

void FormWidget::paintEvent(QPaintEvent* e) {
    if (direct_) {
        std::vector<Rect> rects, beyond;
        for (const QRect& r : e->region()) {
            rects.push_back(Bounds(r.x(), r.y(), r.width(), r.height()));
            for (const Rect& b : form_.BeyondSurface(key_, rects.back()))
                beyond.push_back(b);
        }
        Present(rects);
        x11::X11Presenter* p = Presenter();
        if (p && !beyond.empty()) p->Fill(beyond, form_.EraseColor());
        return;
    }
    QPainter p(this);
    const Surface& s = form_.GetSurface();
    const QImage image(reinterpret_cast<const uchar*>(s.Data()), s.Width(), s.Height(),
                       static_cast<qsizetype>(s.Width()) * 4, QImage::Format_RGB32);
    const QRect inside(0, 0, s.Width(), s.Height());
    const QColor erase = QColor::fromRgb(form_.EraseColor());
    for (const QRect& r : e->region()) {
        const QRect part = r.intersected(inside);
        if (!part.isEmpty()) p.drawImage(part.topLeft(), image, part);
        for (const Rect& b : form_.BeyondSurface(key_, Bounds(r.x(), r.y(), r.width(), r.height())))
            p.fillRect(b.Left, b.Top, b.Width(), b.Height(), erase);
    }
}

void FormWidget::resizeEvent(QResizeEvent*) {
    form_.NativeResized(key_, {width(), height()});
}

void FormWidget::keyPressEvent(QKeyEvent* e) {
    const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    char ch = 0;
    if (KeyCharacter(tab ? KeyKind::Tab : KeyKind::Other, e->text().toStdString(), ch)) {
        PostMessage(WM_CHAR, static_cast<unsigned char>(ch));
    }
}

bool FormWidget::focusNextPrevChild(bool next) {
    // Qt takes Tab and Shift+Tab to move the focus before the window sees them as
    // keys; a form without controls has no focus to move and gets them as keys.
    if (!form_.HasWindowedControls()) return false;
    return QWidget::focusNextPrevChild(next);
}

void FormWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    std::uintptr_t keys = 0;
    if (e->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
    if (e->buttons() & Qt::MiddleButton) keys |= MK_MBUTTON;
    PostMessage(WM_MOUSEMOVE, keys, MakePointParam(at.x(), at.y()));
}

void FormWidget::closeEvent(QCloseEvent* e) {
    // Whether the window closes is the form's decision, made in its own time.
    e->ignore();
    PostMessage(WM_CLOSE);
}

bool FormWidget::nativeEvent(const QByteArray& type, void* message, qintptr*) {
    if (type == "xcb_generic_event_t" && x11::IsDestroyOf(message, winId()))
        PostMessage(WM_DESTROY);
    return false;
}

// Keeps an embedded widget at its foreign parent's size. The parent's events
// reach no widget of ours, only the application's native event filters.
class ParentWatch final : public QAbstractNativeEventFilter {
public:
    ParentWatch(QWidget& widget, std::uint64_t parent) : widget_(widget), parent_(parent) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ParentWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    ParentWatch(const ParentWatch&) = delete;
    ParentWatch& operator=(const ParentWatch&) = delete;

    void Follow(Size size) {
        if (size.Width != widget_.width() || size.Height != widget_.height())
            widget_.resize(size.Width, size.Height);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        Size size;
        if (type == "xcb_generic_event_t" && x11::IsResizeOf(message, parent_, size)) Follow(size);
        return false;
    }

private:
    QWidget& widget_;
    std::uint64_t parent_;
};

// The form's window inside a window of another program, when nothing of it takes
// input and its surface goes straight to the X server: an X window of our own
// (x11::CreateChildWindow says why not Qt's), which follows its parent's size.
class ChildWindow final : public QAbstractNativeEventFilter {
public:
    ChildWindow(Form& form, MessageLoop& loop, std::uint64_t parent, std::uint64_t window,
                Size size, BackendKey key)
        : form_(form), loop_(loop), parent_(parent), window_(window), size_(size), key_(key),
          presenter_(x11::CreatePresenter(window)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ChildWindow() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (!destroyed_) x11::DestroyChildWindow(window_);
    }
    ChildWindow(const ChildWindow&) = delete;
    ChildWindow& operator=(const ChildWindow&) = delete;

    std::uint64_t Handle() const { return window_; }
    Size ClientSize() const { return size_; }

    void Resize(Size size) {
        if (size.Width == size_.Width && size.Height == size_.Height) return;
        size_ = size;
        x11::ResizeChildWindow(window_, size);
        form_.NativeResized(key_, size);
    }

    void Present(const std::vector<Rect>& dirty) {
        if (presenter_ && !destroyed_) presenter_->Present(form_.GetSurface(), dirty);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        Size size;
        Rect area;
        if (x11::IsResizeOf(message, parent_, size)) {
            Resize(size);
        } else if (x11::IsExposeOf(message, window_, area)) {
            Present({area});
        } else if (x11::IsCloseRequestFor(message, window_)) {
            Post(WM_CLOSE);
        } else if (x11::IsDestroyOf(message, window_)) {
            destroyed_ = true;
            Post(WM_DESTROY);
        }
        return false;
    }

private:
    void Post(std::uint32_t msg) {
        Form* form = &form_;
        loop_.Post([form, msg] { form->Perform(msg); });
    }

    Form& form_;
    MessageLoop& loop_;
    std::uint64_t parent_;
    std::uint64_t window_;
    Size size_;
    BackendKey key_;
    std::unique_ptr<x11::X11Presenter> presenter_;
    bool destroyed_ = false;
};

QtWindow::QtWindow(Form& form, MessageLoop& loop)
    : form_(form), loop_(loop),
      widget_(new FormWidget(form, loop, x11::DirectPresentation() && !form.HasWindowedControls(),
                             Key())) {
    ApplyStyle();
}

QtWindow::~QtWindow() {
    child_.reset();
    parentWatch_.reset();
    delete widget_;
}

void QtWindow::ApplyStyle() {
    Qt::WindowFlags flags = Qt::Window;
    if (form_.Border == BorderStyle::bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (form_.BorderIcons & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (form_.BorderIcons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
        if (form_.BorderIcons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (form_.Style == FormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    widget_->setWindowFlags(flags);
    widget_->setWindowTitle(QString::fromStdString(form_.Caption));
}

void QtWindow::Show(const Placement& placement) {
    if (placement.Child) {
        Embed(placement);
        if (child_)
            form_.NativeResized(Key(), child_->ClientSize());
        else
            form_.NativeResized(Key(), {widget_->width(), widget_->height()});
        return;
    }
    ApplyStyle();
    const Rect& r = placement.Client;
    const QRect client(r.Left, r.Top, r.Width(), r.Height());
    if (placement.FullScreen) {
        // A bare X server has no window manager to maximise for us: cover the
        // primary screen ourselves, then ask for full screen.
        widget_->setGeometry(client);
        widget_->showFullScreen();
    } else {
        if (form_.Border != BorderStyle::bsSizeable)
            widget_->setFixedSize(client.size());
        else
            widget_->resize(client.size());
        widget_->move(client.topLeft());
        widget_->show();
    }
    if (activateOnShow_) BringToFront();
    form_.NativeResized(Key(), {widget_->width(), widget_->height()});
}

void QtWindow::Embed(const Placement& placement) {
    // Made a child of a window of another program: no frame, at its origin.
    const Rect& r = placement.Client;
    const std::uint64_t parent = form_.ParentWindow();
    if (!placement.TakesInput && x11::DirectPresentation() && !form_.HasWindowedControls()) {
        std::optional<Size> size;
        if (placement.FollowsParent) size = x11::WatchSize(parent);
        const Rect client = size ? Bounds(r.Left, r.Top, size->Width, size->Height) : r;
        const std::uint64_t window = x11::CreateChildWindow(parent, client);
        if (window == 0) {
            // The parent went before we could move in. Had we been inside, our
            // window would have gone with it: tell the form so, and show nothing.
            Form* form = &form_;
            loop_.Post([form] { form->Perform(WM_DESTROY); });
            return;
        }
        child_ =
            std::make_unique<ChildWindow>(form_, loop_, placement.FollowsParent ? parent : 0,
                                          window, Size{client.Width(), client.Height()}, Key());
        x11::ShowChildWindow(window, true);
        return;
    }
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (!placement.TakesInput) flags |= Qt::WindowDoesNotAcceptFocus;
    widget_->setWindowFlags(flags);
    widget_->setAttribute(Qt::WA_ShowWithoutActivating, !placement.TakesInput);
    widget_->resize(r.Width(), r.Height());
    const auto window = static_cast<std::uint64_t>(widget_->winId());
    if (QWindow* host = QWindow::fromWinId(static_cast<WId>(parent)))
        widget_->windowHandle()->setParent(host);
    if (!x11::IsChildOf(window, parent)) {
        // The parent went before we could move in. Had we been inside, our
        // window would have gone with it: tell the form so, and show nothing.
        Form* form = &form_;
        loop_.Post([form] { form->Perform(WM_DESTROY); });
        return;
    }
    if (!placement.TakesInput) x11::PassInputThrough(window);
    if (placement.FollowsParent) {
        parentWatch_ = std::make_unique<ParentWatch>(*widget_, parent);
        if (const auto size = x11::WatchSize(parent)) parentWatch_->Follow(*size);
    }
    widget_->move(r.Left, r.Top);
    widget_->show();
}

void QtWindow::Hide() {
    if (child_) return x11::ShowChildWindow(child_->Handle(), false);
    widget_->hide();
}

void QtWindow::SetCaption(const std::string& caption) {
    widget_->setWindowTitle(QString::fromStdString(caption));
}

void QtWindow::SetClientSize(Size size) {
    if (child_) return child_->Resize(size);
    if (form_.Border != BorderStyle::bsSizeable && widget_->isVisible())
        widget_->setFixedSize(size.Width, size.Height);
    else
        widget_->resize(size.Width, size.Height);
}

void QtWindow::Present(const std::vector<Rect>& dirty) {
    if (child_) return child_->Present(dirty);
    widget_->Present(dirty);
}

void QtWindow::BringToFront() {
    if (child_) return; // the host decides what is in front
    if (!widget_->isVisible()) {
        activateOnShow_ = true;
        return;
    }
    widget_->raise();
    widget_->activateWindow();
}

std::uint64_t QtWindow::Handle() const {
    if (child_) return child_->Handle();
    return static_cast<std::uint64_t>(widget_->winId());
}

std::unique_ptr<NativeControl> QtWindow::CreateControl(WinControl& control) {
    QWidget* parent = widget_;
    if (auto* owner = dynamic_cast<WinControl*>(control.Parent()))
        if (auto* native = dynamic_cast<QtControl*>(owner->Native())) parent = native->Widget();
    return CreateQtControl(control, parent, loop_);
}

void QtWindow::SetTabOrder(const std::vector<WinControl*>& order) {
    QWidget* previous = nullptr;
    for (WinControl* c : order) {
        auto* native = dynamic_cast<QtControl*>(c->Native());
        if (!native || !native->FocusWidget()) continue;
        if (previous) QWidget::setTabOrder(previous, native->FocusWidget());
        previous = native->FocusWidget();
    }
}

} // namespace fw::qt
