// End-to-end test harness: runs programs against a private Xvfb server and looks at, and
// pokes, the real X windows they make.
//
// Xlib is deliberately not included here (its macros clash with Qt and others); window
// ids and keysyms are plain integers of the same type Xlib uses.
#pragma once

#include "tempdir.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

namespace e2e {

using WindowId = unsigned long;  // same type as Xlib's Window
using KeySymbol = unsigned long; // same type as Xlib's KeySym: XK_Escape, XK_a, ...

// Environment changes for a child: a value sets the variable, nullopt removes it.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Calls `condition` every `interval` until it returns true or `timeout` has passed. Returns
// whether it became true; it is always called at least once, and once more at the deadline.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
             std::chrono::milliseconds interval = std::chrono::milliseconds{10});

// A folder under the system's temporary folder, removed with everything in it.
using testutil::TempDir;

// How a child ended.
struct ExitStatus {
    enum class Kind { Exited, Signalled };
    Kind kind = Kind::Exited;
    int value = 0; // the exit code, or the number of the signal that killed it

    static constexpr ExitStatus ExitCode(int code) { return {Kind::Exited, code}; }
    static constexpr ExitStatus KilledBy(int signal) { return {Kind::Signalled, signal}; }
    constexpr bool Exited() const { return kind == Kind::Exited; }
    constexpr bool Signalled() const { return kind == Kind::Signalled; }
    std::string Describe() const; // "exit code 3", "killed by signal 15 (Terminated)"
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// A child process. Its stdin is a connection this object writes to; its stdout and stderr
// go to files that can be read back at any time. The child gets SIGKILL if this test
// process dies first.
class Process {
public:
    // Runs `program` (a path, or a name looked up in PATH) with `args` (not counting
    // argv[0]) and this process's environment changed by `env`. The output files,
    // <program name>.stdout.log and .stderr.log, go to `logDir` (which two processes of
    // one program must not share), or to a fresh temporary directory removed with this
    // object.
    // Throws std::runtime_error when the program cannot be started.
    Process(const std::string& program, const std::vector<std::string>& args,
            const Environment& env = {}, const std::filesystem::path& logDir = {});
    // Kills a child that is still running (SIGKILL) and reaps it.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }
    // Sends a signal; false when the child has already been reaped.
    bool Signal(int signal);
    bool Running();
    // How the child ended, if it ends within `timeout`; nothing if it is still running.
    std::optional<ExitStatus> WaitExit(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL if it has not ended after `grace`; returns how it ended.
    ExitStatus Terminate(std::chrono::milliseconds grace = std::chrono::seconds{5});

    // Writes to the child's stdin; false when the child no longer reads it.
    bool WriteStdin(const std::string& text);
    void CloseStdin();

    std::string ReadStdout() const;
    std::string ReadStderr() const;
    std::vector<std::string> StdoutLines() const; // complete lines only
    std::vector<std::string> StderrLines() const;
    // Waits for a complete stdout line for which `match` is true, and returns it.
    std::optional<std::string> WaitForLine(const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds timeout) const;
    // Waits for a complete stdout line equal to `line`, or starting with it when
    // `prefix` is true.
    std::optional<std::string> WaitForLine(const std::string& line,
                                           std::chrono::milliseconds timeout,
                                           bool prefix = false) const;

    // The same for stderr.
    std::optional<std::string>
    WaitForStderrLine(const std::function<bool(const std::string&)>& match,
                      std::chrono::milliseconds timeout) const;

    const std::filesystem::path& StdoutPath() const { return stdoutPath_; }
    const std::filesystem::path& StderrPath() const { return stderrPath_; }

private:
    bool Reap(bool block);

    pid_t pid_ = -1;
    int stdin_ = -1;
    std::optional<ExitStatus> status_;
    std::optional<TempDir> ownDir_;
    std::filesystem::path stdoutPath_;
    std::filesystem::path stderrPath_;
};

// Copies a program that loads a library from a path relative to its own folder (as
// brindlemoor's first stage loads the program library) into folder/bin, and links that
// path from the copy to the library's folder. Returns the copy's path.
std::filesystem::path CopyProgram(const std::filesystem::path& program,
                                  const std::filesystem::path& library,
                                  const std::filesystem::path& folder);

// A private X server: Xvfb -displayfd <fd> -screen 0 WxHx24 -noreset -nolisten tcp. It
// picks a free display number itself. Its output goes to a log file.
class Xvfb {
public:
    // Throws std::runtime_error when the server has not come up within `timeout`.
    Xvfb(int width, int height, std::chrono::milliseconds timeout = std::chrono::seconds{15});
    // SIGTERM, then SIGKILL if it is still there after a few seconds.
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& Name() const { return display_; } // ":N"
    pid_t Pid() const { return pid_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::filesystem::path& LogPath() const { return logPath_; }
    std::string Log() const;
    // For programs run against this server: DISPLAY set, and QT_QPA_PLATFORM,
    // WAYLAND_DISPLAY and XAUTHORITY removed so that they really use it.
    Environment ClientEnvironment() const;

private:
    pid_t pid_ = -1;
    int width_;
    int height_;
    std::string display_;
    TempDir dir_{"e2e-xvfb"};
    std::filesystem::path logPath_;
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int x = 0; // root coordinates of the top-left corner
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};
std::ostream& operator<<(std::ostream& out, const Point& p);
std::ostream& operator<<(std::ostream& out, const Size& s);
std::ostream& operator<<(std::ostream& out, const Rect& r);

// A connection to an X display. Calls that act on the server (pointer, keys, destroying
// windows) wait with XSync until the server has handled them. X errors do not end the
// program: queries on a window that no longer exists answer as documented below.
// Use a Display from one thread only. Where Xlib is included too, write e2e::Display: Xlib
// has a type of that name in the global namespace.
class Display {
public:
    // Throws std::runtime_error if the display cannot be opened, or lacks XTEST or XFIXES.
    explicit Display(const std::string& name);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    _XDisplay* Native() const { return display_; }
    void Sync() const;

    WindowId Root() const;
    Size ScreenSize() const;

    // ---- windows ----
    bool Exists(WindowId w) const;
    // Every window whose _NET_WM_PID is `pid`, anywhere in the tree, depth first.
    std::vector<WindowId> WindowsOf(pid_t pid) const;
    // Those of WindowsOf(pid) that are children of the root window.
    std::vector<WindowId> TopLevelWindowsOf(pid_t pid) const;
    // Waits for a viewable top-level window of `pid`.
    std::optional<WindowId> WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout) const;
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const;

    // The area inside the window's border, in root coordinates; nothing if there is no
    // such window.
    std::optional<Rect> Geometry(WindowId w) const;
    std::optional<WindowId> Parent(WindowId w) const; // nothing if there is no window
    std::vector<WindowId> Children(WindowId w) const; // bottom to top; empty if none
    bool Viewable(WindowId w) const;                  // false if there is no window
    // Throws std::runtime_error if there is no window.
    bool IsOverrideRedirect(WindowId w) const;
    // _NET_WM_NAME (UTF-8), or else WM_NAME; empty if neither is set.
    std::string WindowName(WindowId w) const;
    std::optional<pid_t> WindowPid(WindowId w) const;
    // The atom names in _NET_WM_STATE, e.g. "_NET_WM_STATE_FULLSCREEN".
    std::vector<std::string> NetWmState(WindowId w) const;
    std::optional<WindowId> FocusedWindow() const;

    // ---- acting on windows ----
    void SetInputFocus(WindowId w);
    // What a window manager sends for its close button: WM_PROTOCOLS / WM_DELETE_WINDOW.
    void SendDeleteWindow(WindowId w);
    void DestroyWindow(WindowId w);

    // ---- screen contents (0x00RRGGBB) ----
    std::uint32_t Pixel(int x, int y) const;
    // Row-major pixels of the rectangle, which must lie on screen (std::out_of_range if not).
    std::vector<std::uint32_t> Grab(int x, int y, int width, int height) const;
    std::vector<std::uint32_t> GrabScreen() const;
    // Saves the whole screen as a PNG.
    void SaveScreenshot(const std::filesystem::path& path) const;
    // True when the cursor image now shown is fully transparent.
    bool CursorIsHidden() const;

    // ---- input, through XTEST ----
    Point Pointer() const;
    void MovePointer(int x, int y);
    void Click(unsigned button);
    void ButtonDown(unsigned button);
    void ButtonUp(unsigned button);
    // Presses Shift around keys that need it. Throws std::invalid_argument for a keysym
    // that no key produces.
    void KeyTap(KeySymbol key);
    void KeyDown(KeySymbol key);
    void KeyUp(KeySymbol key);
    // XStringToKeysym: "Escape", "a", "space", ...; throws std::invalid_argument if unknown.
    static KeySymbol Keysym(const std::string& name);

private:
    struct KeyStroke;
    KeyStroke StrokeFor(KeySymbol key) const;
    unsigned long AtomNamed(const char* name) const;

    _XDisplay* display_ = nullptr;
    std::string name_;
};

// The longest run of pure white pixels along any row of width x height pixels.
int LongestWhiteRun(const std::vector<std::uint32_t>& pixels, int width, int height);

// Saves 0x00RRGGBB pixels as a PNG; throws std::runtime_error on failure.
void SavePng(const std::filesystem::path& path, int width, int height,
             const std::vector<std::uint32_t>& pixels);

} // namespace e2e
