#include "framework/qt/qtbackend.h"

#include "framework/font.h"
#include "framework/form.h"
#include "framework/icon.h"
#include "framework/qt/formwidget.h"
#include "framework/qt/qtbackend_p.h"
#include "framework/qt/x11present.h"
#include "framework/surface.h"

#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace fw::qt {

namespace {

// The write end of the pipe that carries termination signals into the loop.
int signalPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!write(signalPipe[1], &byte, 1);
    errno = saved;
}

void InstallSignalPipe() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

// The dialog's font, shipped outside fontconfig's folders. Only the regular
// face: text asked of the bold face that comes with it is drawn by Qt 6.4 in a
// fallback face instead, while Qt emboldens the regular face well.
void RegisterExtraFonts() {
    const char* file = "/usr/share/wine/fonts/tahoma.ttf";
    if (access(file, R_OK) == 0) QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

} // namespace

QtBackend::QtBackend(const char* programName) {
    // Signals first, so that a host's SIGTERM during start-up still ends us cleanly.
    InstallSignalPipe();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb"); // the window embedding of previews is X11's
    argv_[0] = const_cast<char*>(programName);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterExtraFonts();
    wakeFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (wakeFd_ >= 0) {
        wake_ = std::make_unique<QSocketNotifier>(wakeFd_, QSocketNotifier::Read);
        QObject::connect(wake_.get(), &QSocketNotifier::activated, [this] {
            std::uint64_t expirations = 0;
            (void)!read(wakeFd_, &expirations, sizeof expirations);
        });
    }
    if (signalPipe[0] >= 0) {
        signals_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(signals_.get(), &QSocketNotifier::activated, [this] { OnSignal(); });
    }
}

QtBackend::~QtBackend() {
    signals_.reset();
    wake_.reset();
    if (wakeFd_ >= 0) close(wakeFd_);
    if (cursorHidden_) QApplication::restoreOverrideCursor();
}

void QtBackend::OnSignal() {
    char buf[64];
    while (read(signalPipe[0], buf, sizeof buf) > 0) {
    }
    // A box waiting for its OK would keep the program from ending: close it.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    if (terminate_) terminate_();
}

bool QtBackend::OnX11() const {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool QtBackend::DirectPresentation() {
    if (direct_ < 0) {
        direct_ = 0;
        if (OnX11()) {
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            xcb_connection_t* c = x11 ? x11->connection() : nullptr;
            const xcb_window_t root = c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data->root : 0;
            // The server must take our memory too: one reached over a network may
            // offer shared memory and still refuse it.
            direct_ = X11Presenter::Create(c, root) != nullptr &&
                      X11Presenter::SharedMemory(c)(1) != nullptr;
        }
    }
    return direct_ == 1;
}

Size QtBackend::PrimaryScreenSize() {
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    return {s.width(), s.height()};
}

Point QtBackend::CursorPos() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void QtBackend::SetCursorHidden(bool hidden) {
    if (hidden == cursorHidden_) return;
    cursorHidden_ = hidden;
    if (hidden)
        QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else
        QApplication::restoreOverrideCursor();
}

Color QtBackend::SystemColor(Color) {
    return QApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFF;
}

void QtBackend::SetApplicationIcon(const IconImage& icon) {
    QImage image(icon.Width, icon.Height, QImage::Format_ARGB32);
    for (std::int32_t y = 0; y < icon.Height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (std::int32_t x = 0; x < icon.Width; ++x)
            row[x] = icon.Argb[static_cast<std::size_t>(y) * icon.Width + x];
    }
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

PixelAllocator QtBackend::WindowPixelMemory() {
    if (!DirectPresentation()) return nullptr;
    return X11Presenter::SharedMemory(
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
}

std::optional<Rect> QtBackend::ForeignWindowRect(std::uint64_t handle) {
    if (!OnX11() || handle == 0 || handle > 0xFFFFFFFFu) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const auto window = static_cast<xcb_window_t>(handle);
    xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geo) return std::nullopt;
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, geo->root, 0, 0), nullptr);
    std::optional<Rect> r;
    if (at) {
        const std::int32_t b = geo->border_width;
        r = Rect{at->dst_x - b, at->dst_y - b, at->dst_x + geo->width + b,
                 at->dst_y + geo->height + b};
    }
    free(at);
    free(geo);
    return r;
}

std::unique_ptr<NativeWindow> QtBackend::CreateNativeWindow(Form& form, MessageLoop& loop) {
    return std::make_unique<QtWindow>(*this, form, loop);
}

void QtBackend::Wait(MessageLoop& loop, std::optional<Micros> deadline) {
    const Micros now = loop.Now();
    if (deadline && *deadline <= now) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // The loop's clock is the monotonic clock, so the deadline can be handed to
    // the kernel as it is.
    if (deadline && wakeFd_ >= 0) {
        itimerspec at{};
        at.it_value.tv_sec = static_cast<time_t>(*deadline / 1'000'000);
        at.it_value.tv_nsec = static_cast<long>(*deadline % 1'000'000) * 1000;
        timerfd_settime(wakeFd_, TFD_TIMER_ABSTIME, &at, nullptr);
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtBackend::SetTerminationHandler(std::function<void()> handler) {
    terminate_ = std::move(handler);
}

QFont ToQFont(const Font& font) {
    QFont f(QString::fromStdString(font.Name));
    f.setBold(font.Bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (font.Height < 0) {
        f.setPixelSize(-font.Height);
    } else if (font.Height > 0) {
        // A positive height is the whole cell: scale the character height to fit it.
        f.setPixelSize(100);
        const QFontMetrics m(f);
        f.setPixelSize(std::max(1, (font.Height * 100 + m.height() / 2) / m.height()));
    } else {
        f.setPixelSize(QFontInfo(QApplication::font()).pixelSize());
    }
    return f;
}

TextExtent QtBackend::MeasureText(const Font& font, std::string_view text) {
    const QFontMetrics m(ToQFont(font));
    return {
        m.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
        m.height()};
}

void QtBackend::DrawText(Surface& surface, const Rect& clip, Point origin, const Font& font,
                         std::string_view text) {
    const Rect area = Intersect(clip, surface.Bounds());
    if (area.Empty()) return;
    QImage image(reinterpret_cast<uchar*>(surface.Data()), surface.Width(), surface.Height(),
                 static_cast<qsizetype>(surface.Width()) * 4, QImage::Format_RGB32);
    {
        QPainter p(&image);
        p.setClipRect(area.Left, area.Top, area.Width(), area.Height());
        const QFont f = ToQFont(font);
        p.setFont(f);
        p.setPen(QColor::fromRgb(font.Color & 0xFFFFFF));
        p.drawText(origin.X, origin.Y + QFontMetrics(f).ascent(),
                   QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    // Qt writes an opaque alpha byte; surfaces keep theirs at zero.
    for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
        std::uint32_t* row = surface.Row(y);
        for (std::int32_t x = area.Left; x < area.Right; ++x)
            row[x] &= 0x00FFFFFF;
    }
}

void QtBackend::Beep() {
    QApplication::beep();
}

std::int32_t QtBackend::DefaultFontHeight() {
    return QFontInfo(QApplication::font()).pixelSize();
}

namespace {

class QtErrorBox final : public ErrorBox {
public:
    void ShowError(const std::string& caption, const std::string& text) override {
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                        QString::fromStdString(text), QMessageBox::Ok);
        box.exec();
    }
};

} // namespace

std::unique_ptr<Backend> CreateBackend(const char* programName) {
    return std::make_unique<QtBackend>(programName);
}

std::unique_ptr<ErrorBox> CreateErrorBox() {
    return std::make_unique<QtErrorBox>();
}

} // namespace fw::qt
