/*
 * Runs the framework on top of a QApplication that it owns: screens, cursor, fonts and text come
 * from Qt, and the questions only X11 can answer go to the x11 helpers. Wait lets Qt process
 * events until one arrives or the precise wake-up fires. The monitor and termination handlers are
 * called from Qt signals during such processing.
 */
#pragma once

#include "framework/core/loop.h"
#include "framework/forms/backend.h"
#include "framework/platform/wakeup.h"
#include "framework/qt/desktopscale.h"

#include <QApplication>
#include <QSocketNotifier>

#include <memory>

namespace fw::qt {

class QtBackend final : public Backend {
public:
    explicit QtBackend(const char* programName);
    ~QtBackend() override;

    Rect PrimaryScreen() override;
    std::vector<Rect> Monitors() override;
    void SetMonitorsChangedHandler(std::function<void()> handler) override;
    fw::Scale DesktopScale(const Rect& where) override;
    Point CursorPos() override;
    void SetCursorHidden(bool hidden) override;
    Color SystemColor(Color c) override;
    void SetApplicationIcon(const IconImage& icon) override;
    std::optional<Rect> ForeignWindowRect(std::uint64_t handle) override;
    std::optional<std::uint64_t> SaverHostWindow() override;
    std::unique_ptr<NativeWindow> CreateNativeWindow(Form& form, MessageLoop& loop) override;
    void Wait(MessageLoop& loop, std::optional<Micros> deadline) override;
    void SetTerminationHandler(std::function<void()> handler) override;
    TextExtent MeasureText(const Font& font, std::string_view text) override;
    void DrawText(Surface& surface, const Rect& clip, Point origin, const Font& font,
                  std::string_view text) override;
    std::int32_t DefaultFontHeight() override;
    void Beep() override;

    PixelAllocator WindowPixelMemory() override;

private:
    void OnSignal();
    void WatchScreen(QScreen* screen);

    // Read from the environment in the constructor before the scaling variables there are
    // overwritten for Qt.
    DesktopScaling scaling_;
    std::function<void()> monitorsChanged_;
    int argc_ = 1;
    // QApplication keeps referring to argc_ and argv_, so both are members declared ahead of app_
    // and outlive it.
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> app_;
    // Wakes the loop at a deadline to the microsecond: Qt's own timers count
    // whole milliseconds, too coarse for a timer that ticks every millisecond.
    platform::PreciseWakeup wakeup_;
    std::unique_ptr<QSocketNotifier> wake_;
    std::unique_ptr<QSocketNotifier> signals_;
    bool waiting_ = false; // inside Wait, at the Qt loop level waitLevel_
    int waitLevel_ = 0;
    std::function<void()> terminate_;
    int terminationFd_ = -1;
    // Qt stacks override cursors; this flag keeps repeated calls from pushing a second one.
    bool cursorHidden_ = false;
};

// A height of -11 gives 11 pixels; zero takes the application font's size.
QFont ToQFont(const Font& font);

} // namespace fw::qt
