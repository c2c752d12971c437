#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fw {
class IniFile;
} // namespace fw

// The settings as they are read and stored: whole numbers, flags 1 or 0.
// What each means, and within which limits, is for the form that uses it.
struct SettingsValues {
    std::int32_t Track = 0;
    std::int32_t Sensitivity = 0;
    std::int32_t LogoShow = 0;
    std::int32_t LogoSpeed = 0;
    std::int32_t PictureShow = 0;
    std::int32_t PictureSpeed = 0;
    std::int32_t TextShow = 0;
    std::int32_t TextSpeed = 0;
    friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

// How a value's text becomes its number.
enum class ReadAs {
    Integer,
    // As text: 1 when it does not sort before "1", else 0 (LogoShowIsOn).
    Text,
};

// One value of the settings file: where it stands, what it is when the file says
// nothing readable, and which member of SettingsValues holds it.
struct Setting {
    std::string_view Section;
    std::string_view Key;
    std::int32_t Default;
    std::int32_t SettingsValues::*Value;
    ReadAs Reading = ReadAs::Integer;
};

// The settings, in the order a new file lists them. Reading, writing and the
// defaults all go by this table.
inline constexpr std::array kSettings{
    Setting{"MOUSE SETTINGS", "Track", 1, &SettingsValues::Track},
    Setting{"MOUSE SETTINGS", "Sensitivity", 1, &SettingsValues::Sensitivity},
    // The one value read as text.
    Setting{"BM LOGO SETTINGS", "Show", 1, &SettingsValues::LogoShow, ReadAs::Text},
    Setting{"BM LOGO SETTINGS", "Speed", 25, &SettingsValues::LogoSpeed},
    Setting{"BM PICTURE SETTINGS", "Show", 1, &SettingsValues::PictureShow},
    Setting{"BM PICTURE SETTINGS", "Speed", 10000, &SettingsValues::PictureSpeed},
    Setting{"BRINDLEMOOR TEXT", "Show", 1, &SettingsValues::TextShow},
    Setting{"BRINDLEMOOR TEXT", "Speed", 1000, &SettingsValues::TextSpeed},
};
static_assert(
    sizeof(SettingsValues) == kSettings.size() * sizeof(std::int32_t) &&
        [] {
            for (std::size_t i = 0; i < kSettings.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (kSettings[i].Value == kSettings[j].Value) return false;
            return true;
        }(),
    "every member of SettingsValues has exactly one row in kSettings");

// The values a new file holds.
constexpr SettingsValues DefaultSettings() {
    SettingsValues values;
    for (const Setting& s : kSettings)
        values.*s.Value = s.Default;
    return values;
}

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
void WriteDefaultSettings(fw::IniFile& ini, const SettingsValues& values = DefaultSettings());

// Reads every value in the order of kSettings; never raises.
SettingsValues ReadSettings(const fw::IniFile& ini);

// Writes every value in the order of kSettings as one change of the file (one
// replacement under the writers' lock, IniFile::WriteValues), then flushes: two
// programs writing at once leave one's values or the other's, never a mix with
// what was there before both. Raises "Unable to write to <file>" when the write is
// refused; none of the values is then written.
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
