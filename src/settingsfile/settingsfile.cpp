#include "settingsfile/settingsfile.h"

#include "framework/core/text.h"
#include "framework/files/inifile.h"
#include "framework/platform/userfolders.h"

#include <algorithm>

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::int32_t Read(const fw::IniFile& ini, const Setting& s) {
    return ini.ReadInteger(s.Section, s.Key, s.Default);
}

void Write(fw::IniFile& ini, const Setting& s, std::int32_t value) {
    ini.WriteInteger(s.Section, s.Key, value);
}

} // namespace

std::string SettingsBesideProgram(const std::string& program) {
    return fw::ChangeFileExt(program, ".ini");
}

std::string SettingsFile(const std::string& program) {
    const std::string beside = SettingsBesideProgram(program);
    if (!fw::platform::InstalledForAllUsers(program) &&
        fw::platform::UsersOwnFolder(FolderOf(program)))
        return beside;
    // Never beside the program otherwise, not even for want of another place: a
    // user with no settings folder of their own has no settings file.
    const std::string own = fw::platform::UserSettingsFolder("Brindlemoor");
    if (own.empty()) return {};
    return own + "/" + FileNameOf(beside);
}

SettingsValues StartingSettings(const std::string& program) {
    const std::string beside = SettingsBesideProgram(program);
    if (SettingsFile(program) == beside || !fw::FileExists(beside)) return {};
    return ReadSettings(fw::IniFile(beside));
}

void WriteDefaultSettings(fw::IniFile& ini, const SettingsValues& values) {
    // The user's own folder may not be there yet; a failure shows at the write.
    fw::platform::MakeFolders(FolderOf(ini.FileName()));
    WriteSettings(ini, values);
}

SettingsValues ReadSettings(const fw::IniFile& ini) {
    SettingsValues v;
    v.Track = Read(ini, setting::Track);
    v.Sensitivity = Read(ini, setting::Sensitivity);
    const Setting& logo = setting::LogoShow;
    v.LogoShow = LogoShowIsOn(ini.ReadString(logo.Section, logo.Key, fw::IntToStr(logo.Default)));
    v.LogoSpeed = Read(ini, setting::LogoSpeed);
    v.PictureShow = Read(ini, setting::PictureShow);
    v.PictureSpeed = Read(ini, setting::PictureSpeed);
    v.TextShow = Read(ini, setting::TextShow);
    v.TextSpeed = Read(ini, setting::TextSpeed);
    return v;
}

void WriteSettings(fw::IniFile& ini, const SettingsValues& v) {
    Write(ini, setting::Track, v.Track);
    Write(ini, setting::Sensitivity, v.Sensitivity);
    Write(ini, setting::LogoShow, v.LogoShow);
    Write(ini, setting::LogoSpeed, v.LogoSpeed);
    Write(ini, setting::PictureShow, v.PictureShow);
    Write(ini, setting::PictureSpeed, v.PictureSpeed);
    Write(ini, setting::TextShow, v.TextShow);
    Write(ini, setting::TextSpeed, v.TextSpeed);
    ini.UpdateFile();
}

SettingsValues LoadSettings(const std::string& program) {
    fw::IniFile ini(SettingsFile(program)); // released, and so flushed, however this ends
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
