// The settings file as the tests write it and expect it, in every suite: the unit tests,
// the end-to-end tests and those of brindlemoor.scr under Wine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testutil {

// What a first run writes: the eight defaults, in the order of a new file.
inline constexpr std::string_view kDefaultSettings =
    "[MOUSE SETTINGS]\nTrack=1\nSensitivity=1\n[BM LOGO SETTINGS]\nShow=1\nSpeed=25\n"
    "[BM PICTURE SETTINGS]\nShow=1\nSpeed=10000\n[BRINDLEMOOR TEXT]\nShow=1\nSpeed=1000\n";

// One value by name: key=value in [section].
struct SettingText {
    std::string_view section, key, value;
};

// The defaults above with the named values changed, each in its own line. A name the
// defaults do not hold throws std::invalid_argument: a slip in a test must not pass as a
// file that merely lacks the change.
std::string SettingsWith(const std::vector<SettingText>& changes);

} // namespace testutil
