// e2e-qtwin: a plain Qt window, so that the harness self-tests can check it sees Qt
// windows the way the screen saver's tests will need (pid, states, cursor, keys, closing).
//
//   e2e-qtwin [--fullscreen] [--above] [--bypass-wm] [--blank-cursor] [--colour RRGGBB]
//             [--geometry WxH+X+Y]
//
// Prints "shown" once the window is exposed, "key <Qt key code>" for each key press, "closed" when
// it is closed; it exits with 0 after closing.
#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

namespace {

void Say(const QString& line) {
    std::fputs(qPrintable(line + "\n"), stdout);
    std::fflush(stdout);
}

class Window : public QRasterWindow {
public:
    explicit Window(QColor colour) : colour_(colour) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), colour_);
    }
    void exposeEvent(QExposeEvent* e) override {
        QRasterWindow::exposeEvent(e);
        if (isExposed() && !shown_) {
            shown_ = true;
            Say("shown");
        }
    }
    void keyPressEvent(QKeyEvent* e) override { Say("key " + QString::number(e->key())); }
    void closeEvent(QCloseEvent* e) override {
        Say("closed");
        QRasterWindow::closeEvent(e);
    }

private:
    QColor colour_;
    bool shown_ = false;
};

} // namespace

// Under LeakSanitizer (the debug build): the D-Bus library that Qt loads keeps a buffer
// it never frees; that is not ours to find.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QColor colour(0x20, 0x40, 0x60);
    QRect geometry(50, 50, 200, 100);
    Qt::WindowFlags flags = Qt::Window;
    bool fullScreen = false, blankCursor = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--fullscreen") {
            fullScreen = true;
        } else if (a == "--above") {
            flags |= Qt::WindowStaysOnTopHint;
        } else if (a == "--bypass-wm") {
            flags |= Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint;
        } else if (a == "--blank-cursor") {
            blankCursor = true;
        } else if (a == "--colour" && i + 1 < args.size()) {
            colour = QColor("#" + args[++i]);
        } else if (a == "--geometry" && i + 1 < args.size()) {
            const auto m = QRegularExpression("^(\\d+)x(\\d+)\\+(\\d+)\\+(\\d+)$").match(args[++i]);
            if (!m.hasMatch()) return 2;
            geometry = QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                             m.captured(2).toInt());
        } else {
            std::fprintf(stderr, "e2e-qtwin: unknown argument %s\n", qPrintable(a));
            return 2;
        }
    }
    Window window(colour);
    window.setTitle("e2e-qtwin");
    window.setFlags(flags);
    window.setGeometry(geometry);
    if (blankCursor) window.setCursor(Qt::BlankCursor);
    if (fullScreen)
        window.showFullScreen();
    else
        window.show();
    return app.exec();
}
