#pragma once

#include "framework/inifile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {
class Application;
}

// The settings file beside the program: its name, its sections and keys, and
// the values a new file gets.
namespace settings_file {

inline constexpr std::string_view kMouse = "MOUSE SETTINGS";
inline constexpr std::string_view kLogo = "BM LOGO SETTINGS";
inline constexpr std::string_view kPicture = "BM PICTURE SETTINGS";
inline constexpr std::string_view kText = "BRINDLEMOOR TEXT";

inline constexpr std::string_view kTrack = "Track";
inline constexpr std::string_view kSensitivity = "Sensitivity";
inline constexpr std::string_view kShow = "Show";
inline constexpr std::string_view kSpeed = "Speed";

inline constexpr std::int32_t kDefaultTrack = 1;
inline constexpr std::int32_t kDefaultSensitivity = 1;
inline constexpr std::int32_t kDefaultLogoShow = 1;
inline constexpr std::int32_t kDefaultLogoSpeed = 25;
inline constexpr std::int32_t kDefaultPictureShow = 1;
inline constexpr std::int32_t kDefaultPictureSpeed = 10000;
inline constexpr std::int32_t kDefaultTextShow = 1;
inline constexpr std::int32_t kDefaultTextSpeed = 1000;
// The logo's "Show" is the one value read as text.
inline constexpr std::string_view kDefaultLogoShowText = "1";

} // namespace settings_file

// The program's full path with its extension replaced by ".ini" (appended when
// it has none, as on Linux).
std::string SettingsFile(const fw::Application& app);

// Writes the eight defaults, section by section, and flushes the file.
void WriteDefaultSettings(fw::IniFile& ini);

// The logo's "Show" text is on when it does not sort before "1", bytes compared
// as unsigned: any text that starts with "1" or a later character.
bool LogoShowIsOn(std::string_view text);
