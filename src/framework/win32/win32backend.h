#pragma once

#include "framework/forms/backend.h"
#include "framework/win32/gditext.h"
#include "framework/win32/handles.h"

#include <functional>
#include <memory>
#include <vector>

namespace fw::win32 {

class FormWindow;

// The Windows backend: windows and GDI, the thread's message queue, and a
// waitable timer for the loop's ticks.
class Win32Backend final : public Backend {
public:
    Win32Backend();
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    Rect PrimaryScreen() override;
    Point CursorPos() override;
    void SetCursorHidden(bool hidden) override;
    Color SystemColor(Color c) override;
    PixelAllocator WindowPixelMemory() override;
    void SetApplicationIcon(const IconImage& icon) override;
    std::unique_ptr<NativeWindow> CreateNativeWindow(Form& form, MessageLoop& loop) override;
    std::optional<Rect> ForeignWindowRect(std::uint64_t handle) override;
    std::optional<Rect> OwnerWindowRect(std::uint64_t handle) override;
    void Wait(MessageLoop& loop, std::optional<Micros> deadline) override;
    void WantFineTimers(bool want) override;
    void SetTerminationHandler(std::function<void()> handler) override;
    TextExtent MeasureText(const Font& font, std::string_view text) override;
    void DrawText(Surface& surface, const Rect& clip, Point origin, const Font& font,
                  std::string_view text) override;
    std::int32_t DefaultFontHeight() override;
    void Beep() override;

    // For the windows.
    bool CursorHidden() const { return cursorHidden_; }
    GdiText& Text() { return text_; }
    IconHandle BigIcon() const { return bigIcon_; }
    IconHandle SmallIcon() const { return smallIcon_; }
    // Windows ends the session: the program is asked to end, as a host would.
    void EndSession();
    // Children of other programs' windows, watched for their host going away.
    void WatchHost(FormWindow& window);
    void UnwatchHost(FormWindow& window);

private:
    void ArmTimer(Micros fromNow);
    void Dispatch(MessageLoop& loop);
    void CheckHosts();

    GdiText text_;
    bool coarseTimer_ = false;    // as coarse as the system's timer period
    void* timer_ = nullptr;       // the waitable timer of the loop's ticks
    int fineTimerWants_ = 0;      // the windows that animate
    bool timerPeriodSet_ = false; // timeBeginPeriod makes up for a coarse timer
    std::uintptr_t watchTimer_ = 0;
    std::vector<FormWindow*> hosted_;
    std::function<void()> terminate_;
    IconHandle bigIcon_ = nullptr;
    IconHandle smallIcon_ = nullptr;
    bool ownIcons_ = false; // made here, not loaded from the program's resources
    bool cursorHidden_ = false;
};

} // namespace fw::win32
