#pragma once

#include "framework/core/clock.h"
#include "framework/forms/backend.h"
#include "framework/forms/nativecontrol.h"
#include "framework/forms/wincontrol.h"
#include "framework/graphics/font.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace fw {

class HeadlessBackend;

// A control's window in memory: what it was last told to show.
class HeadlessControl final : public NativeControl {
public:
    explicit HeadlessControl(WinControl& control) : control(control) {}
    void SetBounds(const Rect& r) override { bounds = r; }
    void SetText(const std::string& t) override { text = t; }
    void SetChecked(bool c) override { checked = c; }
    void SetFont(const Font& f) override;
    void SetFocus() override { focusRequests++; }
    void SetVisible(bool v) override { visible = v; }

    WinControl& control;
    Rect bounds;
    std::string text;
    bool checked = false;
    bool visible = true;
    std::string fontName;
    std::int32_t fontHeight = 0;
    bool fontBold = false;
    int focusRequests = 0;
};

// A window that exists only in memory, with a record of what it was asked to do.
class HeadlessWindow final : public NativeWindow {
public:
    HeadlessWindow(HeadlessBackend& backend, Form& form, MessageLoop& loop);
    ~HeadlessWindow() override;

    void Show(const Placement& placement) override;
    void Hide() override { visible = false; }
    void SetCaption(const std::string& c) override { caption = c; }
    void SetClientSize(Size size) override { client = size; }
    void Present(const std::vector<Rect>& dirty) override;
    void BringToFront() override { broughtToFront = true; }
    std::uint64_t Handle() const override { return handle; }
    std::unique_ptr<NativeControl> CreateControl(WinControl& control) override;
    void SetTabOrder(const std::vector<WinControl*>& order) override { tabOrder = order; }

    Form& form;
    std::uint64_t handle;
    std::uint64_t parent;
    bool visible = false;
    bool broughtToFront = false;
    bool fullScreen = false;
    bool followsParent = false;
    bool takesInput = true;
    std::uint64_t owner = 0;
    std::string caption;
    Size client;
    Point origin;
    std::vector<WinControl*> tabOrder;
    std::uint64_t presentCalls = 0;
    std::uint64_t presentedPixels = 0;
    // What the screen shows: the form's pixels where they were presented, and
    // kNeverShown where nothing was.
    static constexpr Color kNeverShown = 0xFF00FF;
    Surface shown;

private:
    HeadlessBackend& backend_;
    MessageLoop& loop_;
};

// A platform without a display, for tests and benchmarks: a virtual screen of a
// chosen size, a pointer the test places, and text drawn as solid blocks of
// simple, predictable metrics. Waiting moves a manual clock to the deadline;
// outside events come from a script, one a wait.
class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(Size screen = {1024, 768}) : screen(screen) {}

    // The tests stand in for the backend where they look at a form's paint cycle.
    using Backend::Key;

    Rect PrimaryScreen() override {
        return Bounds(screenOrigin.X, screenOrigin.Y, screen.Width, screen.Height);
    }
    // The primary screen and any other monitors the test gave.
    std::vector<Rect> Monitors() override;
    void SetMonitorsChangedHandler(std::function<void()> handler) override {
        monitorsChanged = std::move(handler);
    }
    fw::Scale DesktopScale(const Rect& where) override;
    Point CursorPos() override { return cursor; }
    void SetCursorHidden(bool hidden) override { cursorHidden = hidden; }
    Color SystemColor(Color c) override;
    void SetApplicationIcon(const IconImage& icon) override;
    std::optional<Rect> ForeignWindowRect(std::uint64_t handle) override;
    std::optional<Rect> OwnerWindowRect(std::uint64_t handle) override;
    std::optional<std::uint64_t> SaverHostWindow() override { return saverHost; }
    std::unique_ptr<NativeWindow> CreateNativeWindow(Form& form, MessageLoop& loop) override;
    void Wait(MessageLoop& loop, std::optional<Micros> deadline) override;
    void SetTerminationHandler(std::function<void()> handler) override {
        terminate = std::move(handler);
    }
    TextExtent MeasureText(const Font& font, std::string_view text) override;
    void DrawText(Surface& surface, const Rect& clip, Point origin, const Font& font,
                  std::string_view text) override;
    std::int32_t DefaultFontHeight() override { return 16; }
    void WantFineTimers(bool want) override { fineTimerWants += want ? 1 : -1; }
    void Beep() override { ++beeps; }

    // The character height and cell size the text of a font gets here.
    std::int32_t CharHeight(const Font& font);

    // Asks the program to end, as a host would.
    void RequestTermination();
    // Monitors are plugged in, out or moved: these are the monitors now, besides
    // the primary one.
    void ChangeMonitors(std::vector<Rect> others);
    // The windows shown now.
    std::vector<HeadlessWindow*> VisibleWindows() const;
    // Another program gives its window a new outer rectangle; windows inside it
    // that follow it take its size, as a display server would let them.
    void ResizeForeignWindow(std::uint64_t handle, const Rect& rect);

    Size screen;
    Point screenOrigin; // of the primary screen
    // Monitors besides the primary one, in screen pixels.
    std::vector<Rect> otherMonitors;
    // The scale the desktop asks for, on every monitor unless scales says otherwise.
    fw::Scale scale;
    std::vector<std::pair<Rect, fw::Scale>> scales;
    std::function<void()> monitorsChanged;
    Point cursor;
    bool cursorHidden = false;
    Size iconSize;
    std::map<std::uint64_t, Rect> foreignWindows;
    // Other programs' windows a window of ours may belong to, by handle.
    std::map<std::uint64_t, Rect> ownerWindows;
    int fineTimerWants = 0; // the calls with true less those with false
    // Windows that are gone right after the first look at them: a host that
    // closes while the program starts.
    std::set<std::uint64_t> vanishAfterLookup;
    // What a screen-saver host named for the saver (see Backend::SaverHostWindow).
    std::optional<std::uint64_t> saverHost;
    std::deque<std::function<void(MessageLoop&)>> script;
    std::vector<HeadlessWindow*> windows;
    std::function<void()> terminate;
    bool failWindows = false; // the platform refuses to make windows
    int beeps = 0;
    std::uint64_t nextHandle = 0x400001;
};

} // namespace fw
