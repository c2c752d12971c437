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
    std::filesystem::path SettingsPath() const { return dir_ / "brindlemoor.ini"; }

    // Starts the copy with these arguments, the display's environment changed by extra.
    void Start(const std::vector<std::string>& args, const e2e::Environment& extra = {});
    // Runs a tool against the display (xrandr, xrdb) with input on its stdin, and
    // fails the test unless it ends well.
    void RunTool(const std::string& program, const std::vector<std::string>& args,
                 const std::string& input = "");
    e2e::Process& Program() { return *program_; }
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
    std::unique_ptr<e2e::Xvfb> xvfb_;
    std::unique_ptr<e2e::Display> display_;
    std::unique_ptr<e2e::Process> program_;
};

// The longest run of pure white pixels along any of the rows.
int LongestWhiteRun(const std::vector<std::uint32_t>& px, int w, int h);

// Waits until the saver's photograph shows with its top-left corner at (left,
// top) of the screen, at its own size: mostly grey with some red, and black just
// beside it on the left. What was last seen goes to seen.
bool PictureShowsAt(e2e::Display& d, int left, int top, std::string& seen);

} // namespace bm_e2e
