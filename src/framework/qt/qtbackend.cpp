
#include "framework/qt/qtbackend.h"
#include "framework/core/exceptions.h"
#include "framework/forms/form.h"
#include "framework/forms/platformbackend.h"
#include "framework/graphics/font.h"
#include "framework/graphics/icon.h"
#include "framework/graphics/surface.h"
#include "framework/platform/signals.h"
#include "framework/qt/formwidget.h"
#include "framework/qt/x11/x11window.h"

#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fw::qt {

namespace {

// The dialog's font, Tahoma, comes with fonts-wine (which the package recommends),
// in a folder fontconfig does not search; without it fontconfig's nearest sans
// face stands in. Only the regular face: text asked of the bold face that comes
// with it is drawn by Qt 6.4 in a fallback face instead, while Qt emboldens the
// regular face well.
void RegisterExtraFonts() {
    const char* file = "/usr/share/wine/fonts/tahoma.ttf";
    if (QFile::exists(QString::fromLatin1(file)))
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

// The forms are laid out in the screen's own pixels and their fonts asked for in
// pixels, as on Windows at 96 pixels an inch. A desktop that asks programs to
// scale themselves (Xft.dpi, Qt's scale factors) would otherwise have Qt make
// every window of ours twice its size, the saver's picture a quarter of the
// screen and its pointer positions coarse: the framework scales the forms that
// follow the desktop's scale itself (DesktopScale).
void IgnoreDesktopScaling() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    for (const char* factor : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
        qunsetenv(factor);
    // What a size in points (the message box's text) comes to in pixels.
    qputenv("QT_FONT_DPI", QByteArray::number(kPixelsPerInch));
}

bool IsOwnFolder(const std::string& path, bool socket) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0 && st.st_uid == getuid() &&
           (socket ? S_ISSOCK(st.st_mode) : S_ISDIR(st.st_mode));
}

// A run leaves nothing behind. Started where no session bus is named (a console,
// a bare X server, some lockers), Qt's D-Bus library would start a bus of its own
// for the display, which outlives us, and write ~/.dbus: only a bus that is there
// already is used.
void UseOnlyAnExistingSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    const std::string runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    if (!runtime.empty() && IsOwnFolder(runtime + "/bus", true))
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + runtime.c_str() + "/bus");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:"); // no library connects to it
}

// Qt looks into the user's runtime folder while it starts, and without
// XDG_RUNTIME_DIR (mate-screensaver passes none) makes /tmp/runtime-<user> for it,
// with a warning in the host's log. The system's folder for it is used when there
// is one; else a private empty folder stands in while Qt starts, and goes after.
// Returns that folder, to be given to ReturnRuntimeFolder.
std::string BorrowRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return {};
    const std::string system = "/run/user/" + std::to_string(getuid());
    if (IsOwnFolder(system, false)) {
        qputenv("XDG_RUNTIME_DIR", system.c_str());
        return {};
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/brindlemoor-XXXXXX";
    if (!mkdtemp(folder.data())) return {};
    qputenv("XDG_RUNTIME_DIR", folder.c_str());
    return folder;
}

void ReturnRuntimeFolder(const std::string& folder) {
    if (folder.empty()) return;
    qunsetenv("XDG_RUNTIME_DIR");
    rmdir(folder.c_str());
}

// X11 unless another platform is asked for by name (the offscreen one, say, for
// tests). Without an X display there is nowhere to show anything, not even an
// error box, and nobody to close a window that nobody sees: the program ends.
void ChoosePlatform() {
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (asked.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            throw ENoDisplay("no X display to show on (DISPLAY is not set)");
        qputenv("QT_QPA_PLATFORM", "xcb"); // the window embedding of previews is X11's
    } else if (!asked.startsWith("xcb")) {
        return;
    }
    std::string why;
    if (!x11::DisplayOpens(why)) throw ENoDisplay(why);
}

} // namespace

QtBackend::QtBackend(const char* programName)
    // Signals first, so that a host's SIGTERM during start-up still ends us cleanly.
    : terminationFd_(platform::WatchTerminationRequests()) {
    ChoosePlatform();
    scaling_ = DesktopScaling::FromEnvironment();
    IgnoreDesktopScaling();
    argv_[0] = const_cast<char*>(programName);
    UseOnlyAnExistingSessionBus();
    const std::string runtime = BorrowRuntimeFolder();
    app_ = std::make_unique<QApplication>(argc_, argv_);
    ReturnRuntimeFolder(runtime);
    QApplication::setQuitOnLastWindowClosed(false);
    x11::EndQuietlyWhenTheServerGoes(true);
    RegisterExtraFonts();
    if (wakeup_.Descriptor() >= 0) {
        wake_ = std::make_unique<QSocketNotifier>(wakeup_.Descriptor(), QSocketNotifier::Read);
        QObject::connect(wake_.get(), &QSocketNotifier::activated, [this] {
            // Inside our own wait the wake-up is left on the descriptor: the
            // loop's next wait re-arms it, which takes it off too, and saves a
            // call into the kernel a tick. Anywhere else (a message box's own
            // loop) nobody re-arms it soon: it is taken off, or that loop would
            // find it again and again.
            if (!waiting_ || QThread::currentThread()->loopLevel() != waitLevel_)
                wakeup_.Acknowledge();
        });
    }
    if (terminationFd_ >= 0) {
        signals_ = std::make_unique<QSocketNotifier>(terminationFd_, QSocketNotifier::Read);
        QObject::connect(signals_.get(), &QSocketNotifier::activated, [this] { OnSignal(); });
    }
    // Qt follows the X server's monitors (RandR's) as they come, go and move.
    const auto changed = [this] {
        if (monitorsChanged_) monitorsChanged_();
    };
    QObject::connect(app_.get(), &QGuiApplication::screenAdded, [this, changed](QScreen* s) {
        WatchScreen(s);
        changed();
    });
    QObject::connect(app_.get(), &QGuiApplication::screenRemoved, changed);
    QObject::connect(app_.get(), &QGuiApplication::primaryScreenChanged, changed);
    for (QScreen* s : QGuiApplication::screens())
        WatchScreen(s);
}

void QtBackend::WatchScreen(QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, [this] {
        if (monitorsChanged_) monitorsChanged_();
    });
}

QtBackend::~QtBackend() {
    x11::EndQuietlyWhenTheServerGoes(false);
    signals_.reset();
    wake_.reset();
    if (cursorHidden_) QApplication::restoreOverrideCursor();
}

void QtBackend::OnSignal() {
    platform::TakeTerminationRequests(terminationFd_);
    // A box waiting for its OK would keep the program from ending: close it.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    if (terminate_) terminate_();
}

Rect QtBackend::PrimaryScreen() {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    return Bounds(s.x(), s.y(), s.width(), s.height());
}

std::vector<Rect> QtBackend::Monitors() {
    std::vector<Rect> all;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        all.push_back(Bounds(g.x(), g.y(), g.width(), g.height()));
    }
    return all;
}

void QtBackend::SetMonitorsChangedHandler(std::function<void()> handler) {
    monitorsChanged_ = std::move(handler);
}

fw::Scale QtBackend::DesktopScale(const Rect& where) {
    const QPoint middle(where.Left + where.Width() / 2, where.Top + where.Height() / 2);
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* on = QGuiApplication::screenAt(middle);
    if (!on) on = QGuiApplication::primaryScreen();
    const int index = static_cast<int>(screens.indexOf(const_cast<QScreen*>(on)));
    const QString name = on ? on->name() : QString();
    return DesktopScaling::ToScale(scaling_.FactorFor(name, index, x11::DesktopResources()));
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
    return x11::SharedPixelMemory();
}

std::optional<Rect> QtBackend::ForeignWindowRect(std::uint64_t handle) {
    return x11::WindowRect(handle);
}

std::optional<std::uint64_t> QtBackend::SaverHostWindow() {
    return x11::SaverHostWindow();
}

std::unique_ptr<NativeWindow> QtBackend::CreateNativeWindow(Form& form, MessageLoop& loop) {
    return std::make_unique<QtWindow>(form, loop);
}

void QtBackend::Wait(MessageLoop& loop, std::optional<Micros> deadline) {
    const Micros now = loop.Now();
    waiting_ = true;
    waitLevel_ = QThread::currentThread()->loopLevel();
    if (deadline && *deadline <= now) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
        if (deadline)
            wakeup_.At(*deadline);
        else
            wakeup_.Cancel(); // else a wake-up left on it would end every wait at once
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    waiting_ = false;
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
        // A message may quote what the user gave, markup and all: show it as it is.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
};

} // namespace

} // namespace fw::qt

namespace fw {

std::unique_ptr<Backend> CreatePlatformBackend(const char* programName) {
    return std::make_unique<qt::QtBackend>(programName);
}

std::unique_ptr<ErrorBox> CreatePlatformErrorBox() {
    return std::make_unique<qt::QtErrorBox>();
}

} // namespace fw
