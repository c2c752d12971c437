/*
 * Decides which file holds a run's settings and moves the values between that file and a
 * SettingsValues, row by row from kSettings. Each entry point starts from the program's path and
 * works the file out again, so nothing is remembered between calls. Loading may create the file,
 * storing only updates one that exists, and the read-only variant writes nothing.
 */
#include "settingsfile/settingsfile.h"

#include "framework/core/text.h"
#include "framework/files/inifile.h"
#include "framework/files/paths.h"
#include "framework/platform/userfolders.h"

#include <algorithm>
#include <vector>

namespace {

std::int32_t Read(const fw::IniFile& ini, const Setting& s) {
    // The default takes the same route as stored text: 1 becomes "1", which counts as on.
    if (s.Reading == ReadAs::Text)
        return LogoShowIsOn(ini.ReadString(s.Section, s.Key, fw::IntToStr(s.Default))) ? 1 : 0;
    return ini.ReadInteger(s.Section, s.Key, s.Default);
}

} // namespace

std::string SettingsBesideProgram(const std::string& program) {
    return fw::ChangeFileExt(program, ".ini");
}

std::string SettingsFile(const std::string& program) {
    const std::string beside = SettingsBesideProgram(program);
    if (!fw::platform::InstalledForAllUsers(program) &&
        fw::platform::UsersOwnFolder(fw::ExtractFileDir(program)))
        return beside;
    // Never beside the program otherwise, not even for want of another place: a
    // user with no settings folder of their own has no settings file.
    const std::string own = fw::platform::UserSettingsFolder("Brindlemoor");
    if (own.empty()) return {};
    return own + "/" + fw::ExtractFileName(beside);
}

SettingsValues StartingSettings(const std::string& program) {
    const std::string beside = SettingsBesideProgram(program);
    // When the run's file is itself the one beside the program, there is no second file to copy
    // from, so the defaults apply.
    if (SettingsFile(program) == beside || !fw::FileExists(beside)) return DefaultSettings();
    return ReadSettings(fw::IniFile(beside));
}

void WriteDefaultSettings(fw::IniFile& ini, const SettingsValues& values) {
    // The user's own folder may not be there yet; a failure shows at the write.
    fw::platform::MakeFolders(fw::ExtractFileDir(ini.FileName()));
    WriteSettings(ini, values);
}

SettingsValues ReadSettings(const fw::IniFile& ini) {
    SettingsValues values;
    for (const Setting& s : kSettings)
        values.*s.Value = Read(ini, s);
    return values;
}

void WriteSettings(fw::IniFile& ini, const SettingsValues& values) {
    std::vector<fw::IniFile::Value> all;
    for (const Setting& s : kSettings)
        all.push_back({s.Section, s.Key, fw::IntToStr(values.*s.Value)});
    ini.WriteValues(all);
    ini.UpdateFile();
}

SettingsValues LoadSettings(const std::string& program) {
    fw::IniFile ini(SettingsFile(program)); // released, and so flushed, however this ends
    // A missing file is written first and then read like any other, so both cases return what the
    // file holds.
    if (!fw::FileExists(ini.FileName())) WriteDefaultSettings(ini, StartingSettings(program));
    const SettingsValues values = ReadSettings(ini);
    ini.UpdateFile();
    return values;
}

SettingsValues LoadSettingsReadOnly(const std::string& program) {
    const std::string file = SettingsFile(program);
    if (!fw::FileExists(file)) return StartingSettings(program);
    return ReadSettings(fw::IniFile(file));
}

void StoreSettings(const std::string& program, const SettingsValues& values) {
    fw::IniFile ini(SettingsFile(program));
    if (fw::FileExists(ini.FileName())) WriteSettings(ini, values);
}

// The first byte decides unless it is "1" itself: "0" and "-1" are off, "2" and "true" are on.
// "10" matches in the one byte compared and is long enough, so it is on. An empty text skips the
// loop and is off, being shorter than "1".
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
