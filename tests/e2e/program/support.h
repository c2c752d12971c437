#pragma once

#include "e2e/harness.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bm_e2e {

using namespace std::chrono_literals;

// The real program on a private X display of a chosen size. Each run gets its
// own copy of the program in a fresh folder, so that its settings file beside it
// belongs to that test alone.
class ProgramRun {
public:
    ProgramRun(int width, int height);

    // The settings file the copy will read, written before it starts.
    void WriteSettings(const std::string& content);
    std::string ReadSettings() const;
    bool SettingsExist() const;
    // Beside the copy, in the folder bin/ of the run's own folder.
    std::filesystem::path SettingsPath() const {
        return program_.parent_path() / "brindlemoor.ini";
    }

    // Starts the copy with these arguments, the display's environment changed by extra.
    void Start(const std::vector<std::string>& args, const e2e::Environment& extra = {});
    // Starts another program the same way: one that runs the copy in its stead.
    void StartCommand(const std::string& program, const std::vector<std::string>& args,
                      const e2e::Environment& extra = {});
    // The run's own folder: bin/ holds the copy, lib/ what it loads.
    const std::filesystem::path& Folder() const { return dir_.Path(); }
    // Runs a tool against the display (xrandr, xrdb) with input on its stdin, and
    // fails the test unless it ends well.
    void RunTool(const std::string& program, const std::vector<std::string>& args,
                 const std::string& input = "");
    e2e::Process& Program() { return *process_; }
    e2e::Display& Display() { return *display_; }
    e2e::Xvfb& Server() { return *xvfb_; }
    // The X server goes away under the program, as when a session ends.
    void EndServer();
    // The program's first viewable top-level window; fails the test if none comes.
    e2e::WindowId Window(std::chrono::milliseconds timeout = 20s);
    // How the program ended, if it ended within the timeout.
    std::optional<e2e::ExitStatus> Exit(std::chrono::milliseconds timeout = 10s);
    // Saves the screen next to the test's output when a test wants to show it.
    void SaveScreen(const std::string& name) const;

private:
    e2e::TempDir dir_{"bm-e2e"};
    std::filesystem::path program_;
    std::unique_ptr<e2e::Xvfb> xvfb_;
    std::unique_ptr<e2e::Display> display_;
    std::unique_ptr<e2e::Process> process_;
};

// True once the settings dialog in that area of the screen is painted: mapped is not
// yet ready, and on a busy machine a click or keys that come before the program has
// painted the dialog can be lost. Painted, three points of its margin show the same
// grey.
bool DialogPainted(e2e::Display& display, const e2e::Rect& area);
// The middle of the dialog's OK button, and the height of its buttons' middles.
constexpr int kOkX = 148 + 37, kButtonY = 210 + 12;

// The logo's white frame makes a run of white as wide as the logo where it is whole.
using e2e::LongestWhiteRun;

// The pixels of a width x height grab that the band's photograph (691 x 173,
// its top-left corner at left, top) would cover, by colour: the photograph is
// mostly grey, with some red in it.
struct PhotoCount {
    int grey = 0, red = 0, total = 0;
    bool Shows() const { return grey > total / 2 && red > 300; }
};
PhotoCount CountPhoto(const std::vector<std::uint32_t>& pixels, int width, int height, int left,
                      int top);

// A window of another program for ours to live in, as a screen-saver host or a
// settings dialog's preview area gives one: bm-hostwin, mid-grey (0x808080), at
// (x, y) on the display, taking commands and reporting what happens to it.
class HostWindow {
public:
    HostWindow(e2e::Xvfb& server, int width, int height, int x, int y);

    e2e::WindowId Id() const { return id_; }
    e2e::Process& Program() { return program_; }
    // Sends one command and waits for the line that answers it (starting with answer).
    bool Command(const std::string& command, const std::string& answer);
    // Waits for a report line starting with prefix.
    bool Reported(const std::string& prefix, std::chrono::milliseconds timeout = 5s);

private:
    e2e::Process program_;
    e2e::WindowId id_ = 0;
};

// A host's window on a screen of its own, and the program started inside it: the
// saver as a screen-saver host starts it, or the preview as a settings page does.
struct GuestRun {
    // area: where the host's window lies on a screen of screen's size.
    GuestRun(e2e::Size screen, e2e::Rect area);
    // Starts the program and waits for its window inside the host's (child; found).
    void Start(const std::vector<std::string>& args, const e2e::Environment& env = {});

    ProgramRun run;
    HostWindow host;
    e2e::WindowId child = 0;
    bool found = false;
};

// Waits until the saver's photograph shows with its top-left corner at (left,
// top) of the screen, at its own size: mostly grey with some red, and black just
// beside it on the left. What was last seen goes to seen.
bool PictureShowsAt(e2e::Display& d, int left, int top, std::string& seen);

} // namespace bm_e2e
