/*
 * Settles where the settings live, what a new file holds, and whether the logo's text means on.
 */
#include "app/settingsfile.h"

#include "framework/application.h"
#include "framework/text.h"

std::string SettingsFile(const fw::Application& app) {
    return fw::ChangeFileExt(app.ExeName(), ".ini");
}

void WriteDefaultSettings(fw::IniFile& ini) {
    using namespace settings_file;
    ini.WriteInteger(kMouse, kTrack, kDefaultTrack);
    ini.WriteInteger(kMouse, kSensitivity, kDefaultSensitivity);
    ini.WriteInteger(kLogo, kShow, kDefaultLogoShow);
    ini.WriteInteger(kLogo, kSpeed, kDefaultLogoSpeed);
    ini.WriteInteger(kPicture, kShow, kDefaultPictureShow);
    ini.WriteInteger(kPicture, kSpeed, kDefaultPictureSpeed);
    ini.WriteInteger(kText, kShow, kDefaultTextShow);
    ini.WriteInteger(kText, kSpeed, kDefaultTextSpeed);
    ini.UpdateFile();
}

// The first differing byte decides, and the length decides when there is none: "0" is off since 48
// is below 49, "10" is on since it matches "1" and is longer, and an empty text is off since 0 >=
// 1 fails.
bool LogoShowIsOn(std::string_view text) {
    const std::string_view one = "1";
    const std::size_t n = std::min(text.size(), one.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(one[i]);
        if (a != b) return a > b;
    }
    return text.size() >= one.size();
}
