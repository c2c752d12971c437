#pragma once

#include <cstdint>

namespace fw {
class Application;
}

// What the command line asks the program to be.
enum RunMode : std::uint8_t { rmSaver = 0, rmPreview = 1, rmSettings = 2 };

// The mode chosen from the first argument: "/s" and "/p" as whole texts, "/c"
// anywhere in it, letters compared without regard to case; the settings dialog
// for anything else and for no argument.
RunMode ChooseRunMode(const fw::Application& app);

// The start-up: chooses the mode, creates the one form of that mode as the main
// form and runs the loop until it closes. Any failure on the way is shown as an
// empty error box. Always returns 0. A saver started by a screen-saver host
// draws in the host's window and reports errors as lines on standard error; one
// whose host's window is gone ends at once.
int WinMain(fw::Application& app);
