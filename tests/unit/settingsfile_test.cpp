/*
 * Checks where the settings file lies, how it is first made, and how its values are read and
 * written. SettingsFile picks the path, beside the program or in the user's own folder;
 * LoadSettings reads that file, making it when it is missing, and StoreSettings writes it.
 * Lower-level tests work on an IniFile directly with ReadSettings and WriteSettings. Location
 * tests depend on environment variables and folder permissions, so they hold a ScopedEnv or
 * OwnSettingsBeside object in scope while the path is asked for, and drop privileges where file
 * modes matter.
 */
#include "framework/core/exceptions.h"
#include "framework/core/text.h"
#include "framework/files/inifile.h"
#include "framework/files/paths.h"
#include "settingsfile/settingsfile.h"
#include "settingstext.h"
#include "testutil.h"
#ifndef _WIN32
#include "child.h"
#endif

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// A row of the settings table, named in a test's report by where it stands.
void PrintTo(const Setting& s, std::ostream* os) {
    *os << "[" << s.Section << "] " << s.Key;
}

namespace {

using testutil::kDefaultSettings;
using testutil::OwnSettingsBeside;
using testutil::ReadFile;
using testutil::SettingsWith;
using testutil::TempDir;
using testutil::WriteFile;

// An extension is replaced and a missing one is added, so both program names lead to the same
// file.
TEST(SettingsFile, LiesBesideAProgramInAFolderTheUserCanWrite) {
    TempDir dir;
    const OwnSettingsBeside own(dir / "brindlemoor");
    EXPECT_EQ(SettingsFile(dir / "brindlemoor"), dir / "brindlemoor.ini");
    EXPECT_EQ(SettingsFile(dir / "brindlemoor.scr"), dir / "brindlemoor.ini");
}

#ifdef _WIN32
// Compares the normalized spelling only and touches no disk, so the paths need not exist. Doubled
// separators count as one.
bool SamePath(const std::string& a, const std::string& b) {
    return std::filesystem::path(a).lexically_normal() ==
           std::filesystem::path(b).lexically_normal();
}

// A screen saver copied into the system folder, or installed under the program
// folders, is there for every user of the machine: each keeps their own settings.
TEST(SettingsFile, IsTheUsersOwnForAProgramInstalledForEveryone) {
    // The second path is spelled in another case on purpose: the Windows folder must be recognized
    // all the same.
    for (const char* program :
         {"C:\\Windows\\System32\\brindlemoor.scr", "c:\\WINDOWS\\brindlemoor.scr",
          "C:\\Program Files\\Brindlemoor\\brindlemoor.scr"}) {
        // The value ends in a backslash, which must not upset the joined path.
        const testutil::ScopedEnv appData("APPDATA", "C:\\Users\\u\\AppData\\Roaming\\");
        EXPECT_TRUE(SamePath(SettingsFile(program),
                             "C:\\Users\\u\\AppData\\Roaming\\Brindlemoor\\brindlemoor.ini"))
            << program << ": " << SettingsFile(program);
        // The file beside the program can still be asked for, wherever the user's own settings
        // lie.
        EXPECT_EQ(SettingsBesideProgram(program), fw::ChangeFileExt(program, ".ini"));
    }
}

TEST(SettingsFile, UsersOwnFolderIsTheShellsWithoutAnAbsoluteAppData) {
    // nullptr stands for an unset variable. An empty or relative value must be passed over in the
    // same way.
    for (const char* appData : {static_cast<const char*>(nullptr), "", "relative\\AppData"}) {
        const testutil::ScopedEnv variable("APPDATA", appData);
        const std::string file = SettingsFile("C:\\Windows\\System32\\brindlemoor.scr");
        // The real folder depends on the machine, so only its shape is checked: a drive path whose
        // last folder is Brindlemoor, with nothing taken from the relative value.
        EXPECT_EQ(file.substr(1, 2), ":\\") << file;
        EXPECT_TRUE(
            SamePath(std::filesystem::path(file).parent_path().filename().string(), "Brindlemoor"))
            << file;
        EXPECT_EQ(file.find("relative"), std::string::npos) << file;
    }
}
#else
// The user's own settings folder counts only in a tree of theirs: the tests' own.
TEST(SettingsFile, IsTheUsersOwnForAProgramInstalledForEveryone) {
    TempDir dir;
    // The name .conf differs from the usual .config, so the result can only have come from the
    // variable.
    const testutil::ScopedEnv config("XDG_CONFIG_HOME", (dir / "home/u/.conf").c_str());
    EXPECT_EQ(SettingsFile("/usr/bin/brindlemoor"),
              dir / "home/u/.conf/brindlemoor/brindlemoor.ini");
    EXPECT_EQ(SettingsBesideProgram("/usr/bin/brindlemoor"), "/usr/bin/brindlemoor.ini");
}

// An unset, empty or relative XDG_CONFIG_HOME is ignored and .config under HOME takes its place; a
// relative one would otherwise depend on the current directory.
TEST(SettingsFile, UsersOwnFolderIsUnderHomeWithoutAnAbsoluteConfigHome) {
    TempDir dir;
    const testutil::ScopedEnv home("HOME", (dir / "home/u").c_str());
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        const testutil::ScopedEnv config("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(SettingsFile("/usr/libexec/xscreensaver/brindlemoor"),
                  dir / "home/u/.config/brindlemoor/brindlemoor.ini")
            << (xdg ? xdg : "(unset)");
    }
}

// Here it is the permissions and not a system path that decide: without write access beside the
// program, the path moves to the user's own folder. Asking for the path succeeds even though that
// folder is closed too.
TEST(SettingsFile, IsTheUsersOwnWhenTheProgramsFolderIsClosedToThem) {
    TempDir dir;
    testutil::MakeOwnClosedFolder(dir / "user-config");
    const OwnSettingsBeside own(dir / "brindlemoor");
    const std::string result =
        testutil::WithoutPrivileges([&] { return SettingsFile(dir / "brindlemoor"); });
    EXPECT_EQ(result, dir / "user-config/brindlemoor/brindlemoor.ini");
}

// One starting situation and the result expected from it. The expected text comes from a function
// that is called in the test body.
struct OwnFileCase {
    const char* name;
    const char* beside; // what an administrator put beside the program; nullptr: nothing
    // What the user's own file starts as, after the sensitivity read from it.
    std::string (*made)();
};
void PrintTo(const OwnFileCase& c, std::ostream* os) {
    *os << c.name;
}

class UsersOwnFile : public testing::TestWithParam<OwnFileCase> {};

// SettingsFile must name the user's own file before anything exists there, and LoadSettings must
// then create both the folder and the file. The file beside the program serves as the source and
// is itself left unchanged.
TEST_P(UsersOwnFile, IsMadeInItsNewFolderFromTheFileBesideTheProgramOrTheDefaults) {
    TempDir dir;
    if (GetParam().beside) WriteFile(dir / "brindlemoor.ini", GetParam().beside);
    // The user may write in the folder that holds their settings folder, not in the program's.
    std::filesystem::create_directory(dir / "user-config");
    const std::string program = dir / "brindlemoor";
    const OwnSettingsBeside own(program);
    // The path listed after the lambda is the one the user may write in: user-config, not the
    // program's folder.
    const std::string result = testutil::WithoutPrivileges(
        [&] {
            if (SettingsFile(program) != dir / "user-config/brindlemoor/brindlemoor.ini")
                return "elsewhere: " + SettingsFile(program);
            // This has to come before ReadFile, because loading is what makes the file.
            const SettingsValues v = LoadSettings(program);
            return std::to_string(v.Sensitivity) + "|" + ReadFile(SettingsFile(program));
        },
        {dir / "user-config"});
    EXPECT_EQ(result, GetParam().made());
    if (GetParam().beside) {
        EXPECT_EQ(ReadFile(dir / "brindlemoor.ini"), GetParam().beside);
    }
}

// In the second case the section is found despite its lower case, and 0x10 is written out as the
// decimal 16. Show=no counts as on, because "no" sorts after "1", so it becomes 1 like the
// default. Keys that are not given get their defaults.
INSTANTIATE_TEST_SUITE_P(
    Table, UsersOwnFile,
    testing::Values(
        OwnFileCase{"Defaults", nullptr, [] { return "1|" + std::string(kDefaultSettings); }},
        OwnFileCase{"AdministratorsValues",
                    "[mouse settings]\nSensitivity=0x10\n[BM LOGO SETTINGS]\nShow=no\n",
                    [] {
                        return "16|" + SettingsWith({{"MOUSE SETTINGS", "Sensitivity", "16"}});
                    }}),
    [](const auto& info) { return info.param.name; });
#endif

TEST(SettingsFile, DefaultsMakeANewFileInOrder) {
    TempDir dir;
    {
        // The inner scope ends the IniFile before the file is read back.
        fw::IniFile ini(dir / "brindlemoor.ini");
        WriteDefaultSettings(ini);
    }
    EXPECT_EQ(ReadFile(dir / "brindlemoor.ini"), testutil::NewFileText(kDefaultSettings));
}

// A section heading without keys is worth no more than a missing section.
TEST(SettingsFile, AFileThatSaysNothingReadsAsTheDefaults) {
    TempDir dir;
    WriteFile(dir / "b.ini", "; nothing here\n[MOUSE SETTINGS]\n");
    EXPECT_EQ(ReadSettings(fw::IniFile(dir / "b.ini")), DefaultSettings());
}

class EverySetting : public testing::TestWithParam<Setting> {};

// Runs once for each row of kSettings. One value is changed and the whole file compared, so a row
// writing to another's line, or to none, is caught; reading back then checks the same row in the
// other direction.
TEST_P(EverySetting, IsWrittenToItsOwnLineAndReadBackFromIt) {
    TempDir dir;
    SettingsValues values = DefaultSettings();
    // The row's Value is a pointer to a member of SettingsValues, so this sets the one field that
    // belongs to the section and key.
    values.*GetParam().Value = 0; // no default is 0
    {
        fw::IniFile ini(dir / "b.ini");
        WriteSettings(ini, values);
    }
    EXPECT_EQ(ReadFile(dir / "b.ini"),
              testutil::NewFileText(SettingsWith({{GetParam().Section, GetParam().Key, "0"}})));
    EXPECT_EQ(ReadSettings(fw::IniFile(dir / "b.ini")), values);
}

// GoogleTest allows only letters, digits and underscores in these names, so the blanks of a
// section are dropped: "BM LOGO SETTINGS" with "Show" gives BMLOGOSETTINGS_Show. The cast is
// needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Table, EverySetting, testing::ValuesIn(kSettings), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.Section) + "_" + std::string(info.param.Key))
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') name += c;
    return name;
});

// Tests a test helper, since many expected texts here are built with it. Throwing on an unknown
// name keeps a misspelled one from quietly giving the plain defaults.
TEST(SettingsWith, ChangesTheNamedLineOnlyAndRefusesANameTheDefaultsLack) {
    EXPECT_EQ(
        SettingsWith({{"BM PICTURE SETTINGS", "Show", "0"}, {"BRINDLEMOOR TEXT", "Speed", ""}}),
        "[MOUSE SETTINGS]\nTrack=1\nSensitivity=1\n[BM LOGO SETTINGS]\nShow=1\nSpeed=25\n"
        "[BM PICTURE SETTINGS]\nShow=0\nSpeed=10000\n[BRINDLEMOOR TEXT]\nShow=1\nSpeed=\n");
    // Speed is in the other sections, not in this one.
    EXPECT_THROW(SettingsWith({{"MOUSE SETTINGS", "Speed", "1"}}), std::invalid_argument);
    // A part of a section's name is not enough to match it.
    EXPECT_THROW(SettingsWith({{"MOUSE", "Track", "1"}}), std::invalid_argument);
}

// File modes, links and pipes: POSIX.
#ifndef _WIN32
TEST(SettingsFile, AFileTheUserMayNotReadIsNeitherReplacedNorAnError) {
    // As good as missing for reading, but there: the defaults must not take its place.
    TempDir dir;
    const std::string path = dir / "brindlemoor.ini";
    const std::string before = "[MOUSE SETTINGS]\nTrack=0\nSensitivity=40\n";
    WriteFile(path, before);
    // Write-only: replacing the content would be possible, so the comparison at the end can tell
    // whether it was left alone.
    chmod(path.c_str(), 0200);
    const OwnSettingsBeside own(dir / "brindlemoor");
    // Privileges are dropped because a privileged user could read the file in spite of its mode. A
    // thrown error is returned as its message, so a failure shows what went wrong.
    const std::string result = testutil::WithoutPrivileges(
        [&] {
            try {
                return std::string(
                    LoadSettings(dir / "brindlemoor") == DefaultSettings() ? "defaults" : "other");
            } catch (const fw::Exception& e) {
                return e.Message();
            }
        },
        {path, dir.Path()});
    EXPECT_EQ(result, "defaults");
    // The test needs read permission again for its own comparison.
    chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadFile(path), before);
}

// The target's folder exists but its file does not. The new file must appear at the target,
// conf/mine.ini as seen from the link's folder, and not in place of the link.
TEST(SettingsFile, StartingThroughADanglingLinkMakesItsFileAndKeepsTheLink) {
    TempDir dir;
    const OwnSettingsBeside own(dir / "brindlemoor");
    std::filesystem::create_directory(dir.Path() / "conf");
    ASSERT_EQ(symlink("conf/mine.ini", (dir / "brindlemoor.ini").c_str()), 0);
    EXPECT_EQ(LoadSettings(dir / "brindlemoor"), DefaultSettings());
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the regular file behind it.
    ASSERT_EQ(lstat((dir / "brindlemoor.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(dir / "conf/mine.ini"), kDefaultSettings);
}

TEST(SettingsFile, APipeInItsPlaceReadsAsTheDefaultsAndRefusesOk) {
    TempDir dir;
    const std::string path = dir / "brindlemoor.ini";
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    const OwnSettingsBeside own(dir / "brindlemoor");
    // Opening a pipe with nobody at the other end can block for good, so loading must not simply
    // open it. Running in a child keeps such a hang out of the test process.
    const std::string result = testutil::InChild(
        [&] {
            SettingsValues v = LoadSettings(dir / "brindlemoor");
            std::string r = v == DefaultSettings() ? "defaults" : "read something";
            // A changed value gives the store something real to write, so a refusal cannot be
            // mistaken for having nothing to do.
            v.LogoSpeed = 500;
            try {
                StoreSettings(dir / "brindlemoor", v);
                return r + "|stored";
            } catch (const fw::EIniFileException& e) {
                return r + "|" + e.Message();
            }
        },
        false, 10);
    EXPECT_EQ(result, "defaults|Unable to write to " + path);
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    // The pipe must still be there: neither loading nor storing may put a regular file in its
    // place.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
#endif

// The missing settings take their defaults in memory only; the file keeps its two lines.
TEST(SettingsFile, AnExistingFileIsNeverCompletedByReading) {
    TempDir dir;
    const OwnSettingsBeside own(dir / "brindlemoor");
    WriteFile(dir / "brindlemoor.ini", "[MOUSE SETTINGS]\nTrack=0\n");
    SettingsValues expected = DefaultSettings();
    expected.Track = 0;
    EXPECT_EQ(LoadSettings(dir / "brindlemoor"), expected);
    EXPECT_EQ(ReadFile(dir / "brindlemoor.ini"), "[MOUSE SETTINGS]\nTrack=0\n");
}

struct SpeedCase {
    const char* name;
    const char* stored; // nullptr: the key is missing
    // 25 is also the default passed to ReadInteger, so 25 in the table below means the text was
    // refused.
    std::int32_t read;
};
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(StoredSpeed, ReadsAsAWholeNumberOrTheDefault) {
    TempDir dir;
    std::string content = "[BM LOGO SETTINGS]\n";
    // Without a stored text the line is left out while its section stays, which sets a missing key
    // apart from an empty one.
    if (GetParam().stored) content += std::string("Speed=") + GetParam().stored + "\n";
    WriteFile(dir / "b.ini", content);
    const fw::IniFile ini(dir / "b.ini");
    EXPECT_EQ(ini.ReadInteger("BM LOGO SETTINGS", "Speed", 25), GetParam().read);
}

// The prefixes 0x, $ and x all mean hexadecimal, 1F being 31, but a sign before the prefix is
// refused. The lowest 32-bit number still reads, while 2147483648, one above the highest, falls
// back to 25 and is not cut to fit.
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
// These rows have no names and the suite has no name generator, so its tests are numbered and the
// printed text tells which row failed.
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.text;
}

class LogoShowText : public testing::TestWithParam<ShowCase> {};

// The stored text is compared with "1" as text, not as a number.
TEST_P(LogoShowText, IsOnWhenNotBeforeOne) {
    EXPECT_EQ(LogoShowIsOn(GetParam().text), GetParam().on);
}

// The first differing character decides: "10" and "yes" sort after "1", while "+1", "01" and " 1"
// begin with characters that sort before it and are off although they read like a one. "\xFF" must
// be on, which holds only if bytes are compared as unsigned; as a signed char it would be -1 and
// sort first.
INSTANTIATE_TEST_SUITE_P(Table, LogoShowText,
                         testing::Values(ShowCase{"1", true}, ShowCase{"2", true},
                                         ShowCase{"10", true}, ShowCase{"yes", true},
                                         ShowCase{"no", true}, ShowCase{"\xFF", true},
                                         ShowCase{"0", false}, ShowCase{"-1", false},
                                         ShowCase{"+1", false}, ShowCase{"01", false},
                                         ShowCase{"0x1", false}, ShowCase{"", false},
                                         ShowCase{" 1", false}));

} // namespace
