#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {
class IniFile;
} // namespace fw

// One value of the settings file: its section, its key, and what it is when the
// file says nothing readable.
struct Setting {
    std::string_view Section;
    std::string_view Key;
    std::int32_t Default;
};

// The eight settings, in the order a new file lists them.
namespace setting {
inline constexpr Setting Track{"MOUSE SETTINGS", "Track", 1};
inline constexpr Setting Sensitivity{"MOUSE SETTINGS", "Sensitivity", 1};
inline constexpr Setting LogoShow{"BM LOGO SETTINGS", "Show", 1};
inline constexpr Setting LogoSpeed{"BM LOGO SETTINGS", "Speed", 25};
inline constexpr Setting PictureShow{"BM PICTURE SETTINGS", "Show", 1};
inline constexpr Setting PictureSpeed{"BM PICTURE SETTINGS", "Speed", 10000};
inline constexpr Setting TextShow{"BRINDLEMOOR TEXT", "Show", 1};
inline constexpr Setting TextSpeed{"BRINDLEMOOR TEXT", "Speed", 1000};
} // namespace setting

// The eight values as they are read and stored: whole numbers, flags 1 or 0.
// What each means, and within which limits, is for the form that uses it.
struct SettingsValues {
    std::int32_t Track = setting::Track.Default;
    std::int32_t Sensitivity = setting::Sensitivity.Default;
    std::int32_t LogoShow = setting::LogoShow.Default;
    std::int32_t LogoSpeed = setting::LogoSpeed.Default;
    std::int32_t PictureShow = setting::PictureShow.Default;
    std::int32_t PictureSpeed = setting::PictureSpeed.Default;
    std::int32_t TextShow = setting::TextShow.Default;
    std::int32_t TextSpeed = setting::TextSpeed.Default;
    friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

// Each function that takes program works from the running program's full path
// (Application::ExeName).

// Where this run keeps its settings. Beside the program (its path with ".ini")
// where its folder is the user's own (platform::UsersOwnFolder), so that a
// copied program keeps its own; in the user's own settings folder when the
// program is installed for every user or its folder is not the user's. Empty
// when the user has no settings folder at all: nothing can then be stored.
std::string SettingsFile(const std::string& program);

// The program's path with ".ini": the file the user's own one starts as a copy
// of, when an administrator has put one there.
std::string SettingsBesideProgram(const std::string& program);

// The values a new file starts with: the defaults, or, for the user's own file,
// the values of the file beside the program when there is one.
SettingsValues StartingSettings(const std::string& program);

// Writes the starting values into a new file, in order, and flushes it; makes
// its folder first if need be. Raises "Unable to write to <file>".
void WriteDefaultSettings(fw::IniFile& ini, const SettingsValues& values = {});

// Reads the eight values in order; never raises.
SettingsValues ReadSettings(const fw::IniFile& ini);

// Writes the eight values in order, then flushes. Raises "Unable to write to
// <file>" at the first write refused; the values before it stay written.
void WriteSettings(fw::IniFile& ini, const SettingsValues& values);

// What a form does as it opens: the file of this run, made with the starting
// values when it is missing, then read. Raises where WriteDefaultSettings does.
SettingsValues LoadSettings(const std::string& program);

// What the saver reads where it may change nothing (inside a screen-saver
// host's window, which may run it from a folder nobody writes to): the file of
// this run, or the starting values while there is none. Never writes; never
// raises.
SettingsValues LoadSettingsReadOnly(const std::string& program);

// What the dialog's OK does: writes the values into the file of this run if it
// still exists (a file deleted meanwhile is not made again). Raises where
// WriteSettings does.
void StoreSettings(const std::string& program, const SettingsValues& values);

// The logo's Show is the one value read as text: on when the text does not sort
// before "1", bytes compared as unsigned (any text that starts with "1" or a
// later character).
bool LogoShowIsOn(std::string_view text);
