// What the tests of brindlemoor.scr under Wine share: a copy of the program in a folder of
// its own, a private Xvfb, the helper programs, and what bm-inspect.exe says of a window.
#pragma once

#include "selftest/support.h" // the Wine prefix, WinePrograms
#include "settingstext.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace winprog {

using namespace std::chrono_literals;
using winetest::kReply;
using winetest::kScreenHeight;
using winetest::kScreenWidth;
using winetest::kStart;

constexpr const char* kSaverTitle = "Main";
constexpr const char* kDialogTitle = "Brindlemoor Screensaver Settings";
using testutil::kDefaultSettings;
using testutil::SettingsWith;

// One line of bm-inspect.exe about a window inside the inspected one.
struct Control {
    std::string cls;
    std::string text;
    std::string parent;
    unsigned long style = 0;
    bool checked = false;
    e2e::Rect rect; // in the inspected window's client pixels
};

// What bm-inspect.exe said of a top-level window.
struct Inspection {
    std::string window; // its handle, decimal
    unsigned long style = 0;
    e2e::Rect client; // in screen pixels
    std::vector<Control> controls;
    std::string focus; // "<class> \"<text>\" parent \"<parent's text>\"", or "none"

    // The control of that class whose text is text, and whose parent's is parent
    // unless that is left out.
    const Control* Find(const std::string& cls, const std::string& text,
                        const std::optional<std::string>& parent = std::nullopt) const;
    std::size_t Count(const std::string& cls) const;
};

// A Linux path as Windows programs under Wine name it: on drive C: inside the Wine prefix's
// drive_c, on drive Z: anywhere else.
std::string WindowsPathOf(const std::filesystem::path& path);

// Where a test runs its Windows programs other than in the run's shared prefix on a private
// Xvfb: in another Wine prefix, whose server the test starts and stops itself (its server
// knows the screen and the monitors of the display it started on), and on an X server of
// the test's own.
struct Desk {
    std::string prefix = BM_WINE_PREFIX;
    std::optional<std::string> display; // ":N"; a private Xvfb when left out
};

// brindlemoor.scr copied into a fresh folder, so that its settings file beside it belongs to
// the test alone, on a private Xvfb of the size every Windows program of the run sees.
class ScrRun {
public:
    ScrRun();
    explicit ScrRun(const Desk& desk);
    // The program copied to that path instead (the folders on the way made), and removed
    // again at the end: a folder of another name, or the Wine prefix's system folder.
    explicit ScrRun(std::filesystem::path program);
    ~ScrRun();
    ScrRun(const ScrRun&) = delete;
    ScrRun& operator=(const ScrRun&) = delete;

    void WriteSettings(const std::string& content) const;
    std::string ReadSettings() const;
    // The program in Windows' terms, as bm-launch.exe takes it.
    std::string WindowsPath() const;
    const std::filesystem::path& Program() const { return program_; }
    // The test's own folder, removed at the end.
    const std::filesystem::path& Folder() const { return dir_.Path(); }

    e2e::Process& Start(const std::vector<std::string>& args);
    // A helper program of the tests (bm-hostwin.exe, bm-launch.exe).
    e2e::Process& StartHelper(const std::string& exe, const std::vector<std::string>& args);
    e2e::Display& Display() { return display_; }

    // The viewable top-level window of that name, once there is one.
    std::optional<e2e::WindowId> WindowNamed(const std::string& name,
                                             std::chrono::milliseconds timeout = kStart);
    // Waits until the X server gives that window the keyboard.
    bool WaitForFocus(e2e::WindowId window);
    // What bm-inspect.exe says of the top-level window with that title now; nothing if
    // there is none. One bm-inspect.exe a title answers every time.
    std::optional<Inspection> Inspect(const std::string& title);
    // Saves the screen, or a part of it, where the tests keep their pictures.
    void SaveScreen(const std::string& name, std::optional<e2e::Rect> part = std::nullopt) const;

private:
    ScrRun(const Desk& desk, std::optional<std::filesystem::path> program);

    std::unique_ptr<e2e::Xvfb> xvfb_; // unless the desk names a display
    e2e::Display display_;
    e2e::TempDir dir_{"bm-wine-e2e"};
    winetest::WinePrograms wine_;
    std::filesystem::path program_;
    bool ownCopy_ = false; // program_ lies outside dir_
    std::map<std::string, e2e::Process*> inspectors_;
};

// The number a helper prints first: a window handle.
std::string WaitForHandle(e2e::Process& helper);

// What bm-hostwin.exe answers to a command about its window: its first line after the
// command that starts with the command's word (other lines, keys say, may come between).
std::string HostAnswer(e2e::Process& host, const std::string& command);

} // namespace winprog
