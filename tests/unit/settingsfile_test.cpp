#include "framework/core/exceptions.h"
#include "framework/core/text.h"
#include "framework/files/inifile.h"
#include "settingsfile/settingsfile.h"
#include "testapp.h"
#include "testutil.h"
#ifndef _WIN32
#include "child.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

TEST(SettingsFile, LiesBesideAProgramInAFolderTheUserCanWrite) {
    TempDir dir;
    testutil::TestApp app(dir / "brindlemoor");
    EXPECT_EQ(SettingsFile((*app).ExeName()), dir / "brindlemoor.ini");
    testutil::TestApp scr(dir / "brindlemoor.scr");
    EXPECT_EQ(SettingsFile((*scr).ExeName()), dir / "brindlemoor.ini");
}

#ifdef _WIN32
bool SamePath(const std::string& a, const std::string& b) {
    return std::filesystem::path(a).lexically_normal() ==
           std::filesystem::path(b).lexically_normal();
}

// A screen saver copied into the system folder, or installed under the program
// folders, is there for every user of the machine: each keeps their own settings.
TEST(SettingsFile, IsTheUsersOwnForAProgramInstalledForEveryone) {
    for (const char* program :
         {"C:\\Windows\\System32\\brindlemoor.scr", "c:\\WINDOWS\\brindlemoor.scr",
          "C:\\Program Files\\Brindlemoor\\brindlemoor.scr"}) {
        testutil::TestApp app(program);
        const testutil::ScopedEnv appData("APPDATA", "C:\\Users\\u\\AppData\\Roaming\\");
        EXPECT_TRUE(SamePath(SettingsFile((*app).ExeName()),
                             "C:\\Users\\u\\AppData\\Roaming\\Brindlemoor\\brindlemoor.ini"))
            << program << ": " << SettingsFile((*app).ExeName());
        EXPECT_EQ(SettingsBesideProgram((*app).ExeName()), fw::ChangeFileExt(program, ".ini"));
    }
}

TEST(SettingsFile, UsersOwnFolderIsTheShellsWithoutAnAbsoluteAppData) {
    testutil::TestApp app("C:\\Windows\\System32\\brindlemoor.scr");
    for (const char* appData : {static_cast<const char*>(nullptr), "", "relative\\AppData"}) {
        const testutil::ScopedEnv variable("APPDATA", appData);
        const std::string file = SettingsFile((*app).ExeName());
        EXPECT_EQ(file.substr(1, 2), ":\\") << file;
        EXPECT_TRUE(
            SamePath(std::filesystem::path(file).parent_path().filename().string(), "Brindlemoor"))
            << file;
        EXPECT_EQ(file.find("relative"), std::string::npos) << file;
    }
}
#else
TEST(SettingsFile, IsTheUsersOwnForAProgramInstalledForEveryone) {
    testutil::TestApp app("/usr/bin/brindlemoor");
    const testutil::ScopedEnv config("XDG_CONFIG_HOME", "/home/u/.conf");
    EXPECT_EQ(SettingsFile((*app).ExeName()), "/home/u/.conf/brindlemoor/brindlemoor.ini");
    EXPECT_EQ(SettingsBesideProgram((*app).ExeName()), "/usr/bin/brindlemoor.ini");
}

TEST(SettingsFile, UsersOwnFolderIsUnderHomeWithoutAnAbsoluteConfigHome) {
    testutil::TestApp app("/usr/libexec/xscreensaver/brindlemoor");
    const testutil::ScopedEnv home("HOME", "/home/u");
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        const testutil::ScopedEnv config("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(SettingsFile((*app).ExeName()), "/home/u/.config/brindlemoor/brindlemoor.ini")
            << (xdg ? xdg : "(unset)");
    }
}

TEST(SettingsFile, IsTheUsersOwnWhenTheProgramsFolderIsClosedToThem) {
    TempDir dir;
    testutil::MakeOwnClosedFolder(dir / "user-config");
    const std::string result = testutil::WithoutPrivileges([&] {
        testutil::TestApp app(dir / "brindlemoor");
        return SettingsFile((*app).ExeName());
    });
    EXPECT_EQ(result, dir / "user-config/brindlemoor/brindlemoor.ini");
}

struct OwnFileCase {
    const char* name;
    const char* beside; // what an administrator put beside the program; nullptr: nothing
    const char* made;   // what the user's own file starts as
};
void PrintTo(const OwnFileCase& c, std::ostream* os) {
    *os << c.name;
}

class UsersOwnFile : public testing::TestWithParam<OwnFileCase> {};

TEST_P(UsersOwnFile, IsMadeInItsNewFolderFromTheFileBesideTheProgramOrTheDefaults) {
    TempDir dir;
    if (GetParam().beside) WriteFile(dir / "brindlemoor.ini", GetParam().beside);
    // The user may write in the folder that holds their settings folder, not in the program's.
    std::filesystem::create_directory(dir / "user-config");
    const std::string result = testutil::WithoutPrivileges(
        [&] {
            testutil::TestApp app(dir / "brindlemoor");
            if (SettingsFile((*app).ExeName()) != dir / "user-config/brindlemoor/brindlemoor.ini")
                return "elsewhere: " + SettingsFile((*app).ExeName());
            const SettingsValues v = LoadSettings((*app).ExeName());
            return std::to_string(v.Sensitivity) + "|" + ReadFile(SettingsFile((*app).ExeName()));
        },
        {dir / "user-config"});
    EXPECT_EQ(result, GetParam().made);
    if (GetParam().beside) {
        EXPECT_EQ(ReadFile(dir / "brindlemoor.ini"), GetParam().beside);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsersOwnFile,
    testing::Values(
        OwnFileCase{"Defaults", nullptr,
                    "1|[MOUSE SETTINGS]\nTrack=1\nSensitivity=1\n[BM LOGO SETTINGS]\nShow=1\n"
                    "Speed=25\n[BM PICTURE SETTINGS]\nShow=1\nSpeed=10000\n"
                    "[BRINDLEMOOR TEXT]\nShow=1\nSpeed=1000\n"},
        OwnFileCase{"AdministratorsValues",
                    "[mouse settings]\nSensitivity=0x10\n[BM LOGO SETTINGS]\nShow=no\n",
                    "16|[MOUSE SETTINGS]\nTrack=1\nSensitivity=16\n[BM LOGO SETTINGS]\nShow=1\n"
                    "Speed=25\n[BM PICTURE SETTINGS]\nShow=1\nSpeed=10000\n"
                    "[BRINDLEMOOR TEXT]\nShow=1\nSpeed=1000\n"}),
    [](const auto& info) { return info.param.name; });
#endif

TEST(SettingsFile, DefaultsMakeANewFileInOrder) {
    TempDir dir;
    {
        fw::IniFile ini(dir / "brindlemoor.ini");
        WriteDefaultSettings(ini);
    }
    EXPECT_EQ(ReadFile(dir / "brindlemoor.ini"), "[MOUSE SETTINGS]\nTrack=1\nSensitivity=1\n"
                                                 "[BM LOGO SETTINGS]\nShow=1\nSpeed=25\n"
                                                 "[BM PICTURE SETTINGS]\nShow=1\nSpeed=10000\n"
                                                 "[BRINDLEMOOR TEXT]\nShow=1\nSpeed=1000\n");
}

// File modes, links and pipes: POSIX.
#ifndef _WIN32
TEST(SettingsFile, AFileTheUserMayNotReadIsNeitherReplacedNorAnError) {
    // As good as missing for reading, but there: the defaults must not take its place.
    TempDir dir;
    const std::string path = dir / "brindlemoor.ini";
    const std::string before = "[MOUSE SETTINGS]\nTrack=0\nSensitivity=40\n";
    WriteFile(path, before);
    chmod(path.c_str(), 0200);
    const std::string result = testutil::WithoutPrivileges(
        [&] {
            testutil::TestApp app(dir / "brindlemoor");
            try {
                return std::string(LoadSettings((*app).ExeName()) == SettingsValues{} ? "defaults"
                                                                                      : "other");
            } catch (const fw::Exception& e) {
                return e.Message();
            }
        },
        {path, dir.path()});
    EXPECT_EQ(result, "defaults");
    chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadFile(path), before);
}

TEST(SettingsFile, StartingThroughADanglingLinkMakesItsFileAndKeepsTheLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "conf");
    ASSERT_EQ(symlink("conf/mine.ini", (dir / "brindlemoor.ini").c_str()), 0);
    testutil::TestApp app(dir / "brindlemoor");
    EXPECT_EQ(LoadSettings((*app).ExeName()), SettingsValues{});
    struct stat st {};
    ASSERT_EQ(lstat((dir / "brindlemoor.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(dir / "conf/mine.ini"), "[MOUSE SETTINGS]\nTrack=1\nSensitivity=1\n"
                                               "[BM LOGO SETTINGS]\nShow=1\nSpeed=25\n"
                                               "[BM PICTURE SETTINGS]\nShow=1\nSpeed=10000\n"
                                               "[BRINDLEMOOR TEXT]\nShow=1\nSpeed=1000\n");
}

TEST(SettingsFile, APipeInItsPlaceReadsAsTheDefaultsAndRefusesOk) {
    TempDir dir;
    const std::string path = dir / "brindlemoor.ini";
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    const std::string result = testutil::InChild(
        [&] {
            testutil::TestApp app(dir / "brindlemoor");
            SettingsValues v = LoadSettings((*app).ExeName());
            std::string r = v == SettingsValues{} ? "defaults" : "read something";
            v.LogoSpeed = 500;
            try {
                StoreSettings((*app).ExeName(), v);
                return r + "|stored";
            } catch (const fw::EIniFileException& e) {
                return r + "|" + e.Message();
            }
        },
        false, 10);
    EXPECT_EQ(result, "defaults|Unable to write to " + path);
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
#endif

TEST(SettingsFile, AnExistingFileIsNeverCompletedByReading) {
    TempDir dir;
    WriteFile(dir / "b.ini", "[MOUSE SETTINGS]\nTrack=0\n");
    const fw::IniFile ini(dir / "b.ini");
    EXPECT_EQ(ini.ReadInteger("MOUSE SETTINGS", "Track", 1), 0);
    EXPECT_EQ(ini.ReadInteger("MOUSE SETTINGS", "Sensitivity", 1), 1);
    EXPECT_EQ(ini.ReadInteger("BM LOGO SETTINGS", "Speed", 25), 25);
    EXPECT_EQ(ReadFile(dir / "b.ini"), "[MOUSE SETTINGS]\nTrack=0\n");
}

struct SpeedCase {
    const char* name;
    const char* stored; // nullptr: the key is missing
    std::int32_t read;
};
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(StoredSpeed, ReadsAsAWholeNumberOrTheDefault) {
    TempDir dir;
    std::string content = "[BM LOGO SETTINGS]\n";
    if (GetParam().stored) content += std::string("Speed=") + GetParam().stored + "\n";
    WriteFile(dir / "b.ini", content);
    const fw::IniFile ini(dir / "b.ini");
    EXPECT_EQ(ini.ReadInteger("BM LOGO SETTINGS", "Speed", 25), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredSpeed,
    testing::Values(SpeedCase{"ZeroX", "0x1F", 31}, SpeedCase{"Dollar", "$1F", 31},
                    SpeedCase{"X", "x1F", 31}, SpeedCase{"LeadingZeros", "007", 7},
                    SpeedCase{"Min", "-2147483648", INT32_MIN}, SpeedCase{"SignedHex", "-$1F", 25},
                    SpeedCase{"Exponent", "1e3", 25}, SpeedCase{"TrailingText", "12abc", 25},
                    SpeedCase{"OutOfRange", "2147483648", 25}, SpeedCase{"Empty", "", 25},
                    SpeedCase{"Missing", nullptr, 25}),
    [](const auto& info) { return info.param.name; });

struct ShowCase {
    const char* text;
    bool on;
};
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.text;
}

class LogoShowText : public testing::TestWithParam<ShowCase> {};

TEST_P(LogoShowText, IsOnWhenNotBeforeOne) {
    EXPECT_EQ(LogoShowIsOn(GetParam().text), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Table, LogoShowText,
                         testing::Values(ShowCase{"1", true}, ShowCase{"2", true},
                                         ShowCase{"10", true}, ShowCase{"yes", true},
                                         ShowCase{"no", true}, ShowCase{"\xFF", true},
                                         ShowCase{"0", false}, ShowCase{"-1", false},
                                         ShowCase{"+1", false}, ShowCase{"01", false},
                                         ShowCase{"0x1", false}, ShowCase{"", false},
                                         ShowCase{" 1", false}));

} // namespace
