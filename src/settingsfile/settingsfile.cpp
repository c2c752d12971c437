#include "settingsfile/settingsfile.h"

#include "framework/application.h"
#include "framework/inifile.h"
#include "framework/platform/userfolders.h"
#include "framework/text.h"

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

std::string SettingsBesideProgram(const fw::Application& app) {
    return fw::ChangeFileExt(app.ExeName(), ".ini");
}

std::string SettingsFile(const fw::Application& app) {
    const std::string beside = SettingsBesideProgram(app);
    const std::string program = app.ExeName();
    if (!fw::platform::InstalledForAllUsers(program) &&
        fw::platform::FolderWritable(FolderOf(program)))
        return beside;
    const std::string own = fw::platform::UserSettingsFolder("Brindlemoor");
    if (own.empty()) return beside;
    return own + "/" + FileNameOf(beside);
}

SettingsValues StartingSettings(const fw::Application& app) {
    const std::string beside = SettingsBesideProgram(app);
    if (SettingsFile(app) == beside || !fw::FileExists(beside)) return {};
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

SettingsValues LoadSettings(const fw::Application& app) {
    fw::IniFile ini(SettingsFile(app)); // released, and so flushed, however this ends
    if (!fw::FileExists(ini.FileName())) WriteDefaultSettings(ini, StartingSettings(app));
    const SettingsValues values = ReadSettings(ini);
    ini.UpdateFile();
    return values;
}

SettingsValues LoadSettingsReadOnly(const fw::Application& app) {
    const std::string file = SettingsFile(app);
    if (!fw::FileExists(file)) return StartingSettings(app);
    return ReadSettings(fw::IniFile(file));
}

void StoreSettings(const fw::Application& app, const SettingsValues& values) {
    fw::IniFile ini(SettingsFile(app));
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
