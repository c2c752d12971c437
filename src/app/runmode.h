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

// The window a settings run was opened for, as Windows' display settings name
// their own: the number after "/c:" in the first argument, or the second argument
// after a first that ends with "/c". 0 for none, and for text that is no number.
// (The dialog belongs to that window where the platform lets it: on Windows.)
std::uint64_t SettingsOwnerWindow(const fw::Application& app);

// The start-up: chooses the mode, creates the one form of that mode as the main
// form and runs the loop until it closes; the settings dialog belongs to the
// window SettingsOwnerWindow names. Any failure on the way is shown as an
// empty error box. Always returns 0. A saver started by a screen-saver host
// draws in the host's window and reports errors as lines on standard error; one
// whose host's window is gone ends at once.
int WinMain(fw::Application& app);
