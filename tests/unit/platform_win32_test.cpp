// What the framework needs of Windows, as platform/win32 gives it.
#include "framework/files/inifile.h"
#include "framework/platform/files.h"
#include "framework/platform/userfolders.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <windows.h>
// <windows.h> names ReplaceFile after its own function.
#undef ReplaceFile

namespace {

using testutil::TempDir;
namespace platform = fw::platform;

// Counts what lies directly in the folder, without going into subfolders; a default-made iterator
// is the end.
std::ptrdiff_t Entries(const TempDir& dir) {
    return std::distance(std::filesystem::directory_iterator(dir.Path()),
                         std::filesystem::directory_iterator());
}

// The answer must be the same with and without a closing backslash. The count of 0 afterwards
// shows that finding out whether the folder can be written leaves no file behind.
TEST(Win32Folders, AWritableFolderIsTriedAndLeftAsItWas) {
    TempDir dir;
    EXPECT_TRUE(platform::UsersOwnFolder(dir.Path().string()));
    EXPECT_TRUE(platform::UsersOwnFolder(dir.Path().string() + "\\"));
    EXPECT_EQ(Entries(dir), 0);
    EXPECT_FALSE(platform::UsersOwnFolder(dir / "missing"));
}

TEST(Win32Folders, MakesEveryMissingFolderOnTheWay) {
    TempDir dir;
    // Both kinds of separator in one path, with none of the three folders there yet.
    const std::string deep = dir.Path().string() + "\\a\\b/c";
    EXPECT_TRUE(platform::MakeFolders(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(platform::MakeFolders(deep)); // already there
    // A name taken by a file cannot serve as a folder, so the result is false although something
    // exists there.
    testutil::WriteFile(dir / "file", "x");
    EXPECT_FALSE(platform::MakeFolders(dir / "file"));
}

struct InstallCase {
    const char* name;
    const char* path;
    bool forEveryone;
};
void PrintTo(const InstallCase& c, std::ostream* os) {
    *os << c.name;
}

class InstalledForAllUsers : public testing::TestWithParam<InstallCase> {};

TEST_P(InstalledForAllUsers, WhenInTheWindowsOrTheProgramFolders) {
    // The qualifier is needed: without it the name would mean the fixture class above and not the
    // function.
    EXPECT_EQ(platform::InstalledForAllUsers(GetParam().path), GetParam().forEveryone);
}

// Case and the kind of slash make no difference, but whole folder names are compared:
// "C:\WindowsApps" starts with the letters of "C:\Windows" and is still another folder. The table
// expects Windows to be installed on drive C.
INSTANTIATE_TEST_SUITE_P(
    Table, InstalledForAllUsers,
    testing::Values(InstallCase{"SystemFolder", "C:\\Windows\\System32\\b.scr", true},
                    InstallCase{"OtherCase", "c:\\WINDOWS\\system32\\b.scr", true},
                    InstallCase{"ForwardSlashes", "C:/Windows/b.scr", true},
                    InstallCase{"ProgramFiles", "C:\\Program Files\\B\\b.scr", true},
                    InstallCase{"SameStartOtherFolder", "C:\\WindowsApps\\b.scr", false},
                    InstallCase{"UsersFolder", "C:\\Users\\u\\Savers\\b.scr", false},
                    InstallCase{"OtherDrive", "D:\\Windows\\b.scr", false}),
    [](const auto& info) { return info.param.name; });

// The variable ends in a backslash, which must not be doubled when the name is added. The name
// keeps its capital here.
TEST(Win32Folders, UsersOwnFolderIsInAppData) {
    const testutil::ScopedEnv appData("APPDATA", "C:\\Users\\u\\AppData\\Roaming\\");
    EXPECT_EQ(platform::UserSettingsFolder("Brindlemoor"),
              "C:\\Users\\u\\AppData\\Roaming\\Brindlemoor");
}

// A profile folder in an alphabet the ANSI code page does not have.
TEST(Win32Folders, AppDataOutsideTheCodePageComesWhole) {
    // Set and saved through the wide functions, since the narrow ones would pass the letters
    // through the ANSI code page and lose them before the code under test sees them.
    wchar_t old[4096] = {};
    // 0 means that there was no value to save.
    const DWORD had = GetEnvironmentVariableW(L"APPDATA", old, std::size(old));
    ASSERT_TRUE(SetEnvironmentVariableW(
        L"APPDATA", L"C:\\users\\\u042F\u0440\u043E\u0441\u043B\u0430\u0432\\AppData\\Roaming"));
    const std::string folder = platform::UserSettingsFolder("Brindlemoor");
    // Passing nullptr removes the variable, so a process that started without APPDATA ends without
    // it.
    SetEnvironmentVariableW(L"APPDATA", had ? old : nullptr);
    // The same seven letters in UTF-8, two bytes each: U+042F, for instance, is D0 AF.
    EXPECT_EQ(folder, "C:\\users\\\xD0\xAF\xD1\x80\xD0\xBE\xD1\x81\xD0\xBB\xD0\xB0\xD0\xB2"
                      "\\AppData\\Roaming\\Brindlemoor");
}

// 1,048,576 bytes, far above anything these tests write, so that size is not the reason for a
// refusal unless a test passes its own limit.
constexpr std::size_t kLimit = 1 << 20;

// Missing means that nothing has the name, Refused that something is there but cannot be taken as
// a file's content: a folder, a file over the limit or a device.
TEST(Win32Files, ReadingTellsMissingFromRefused) {
    TempDir dir;
    std::string content = "unchanged";
    EXPECT_EQ(platform::ReadWholeFile(dir / "missing.ini", kLimit, content),
              platform::FileRead::Missing);
    EXPECT_EQ(platform::ReadWholeFile(dir.Path().string(), kLimit, content),
              platform::FileRead::Refused);
    EXPECT_FALSE(platform::FileExists(dir.Path().string()));
    testutil::WriteFile(dir / "s.ini", std::string(20000, 'x'));
    ASSERT_EQ(platform::ReadWholeFile(dir / "s.ini", kLimit, content), platform::FileRead::Read);
    EXPECT_EQ(content, std::string(20000, 'x'));
    // One byte less than the file's 20000. The refusal also empties content, which still held the
    // previous read, so a caller cannot mistake old text for the file's.
    EXPECT_EQ(platform::ReadWholeFile(dir / "s.ini", 19999, content), platform::FileRead::Refused);
    EXPECT_EQ(content, "");
    // NUL is a device that can be opened and reads as empty, so without a check of its kind it
    // would pass for an empty file.
    EXPECT_EQ(platform::ReadWholeFile("NUL", kLimit, content), platform::FileRead::Refused);
}

// Windows refuses to write a read-only file to everyone, administrators too.
TEST(Win32Files, AReadOnlyFileIsNotWritableNorReplaced) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    testutil::WriteFile(path, "old");
    EXPECT_TRUE(platform::FileWritable(path));
    // Done after the first check, so that the two answers differ by this attribute alone.
    testutil::MakeReadOnly(path);
    EXPECT_FALSE(platform::FileWritable(path));
    EXPECT_FALSE(platform::FileWritable(dir / "missing.ini"));
}

// In the calls that succeed, the pair gives what the file holds before, empty for a new one, and
// then the new content.
TEST(Win32Files, ReplacingMakesOrReplacesTheWholeFile) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    ASSERT_TRUE(platform::ReplaceFile(path, {"", "first"}));
    EXPECT_EQ(testutil::ReadFile(path), "first");
    ASSERT_TRUE(platform::ReplaceFile(path, {"first", "second, longer"}));
    // The new content is shorter than the old, so writing over the old bytes without cutting the
    // file would leave a tail.
    ASSERT_TRUE(platform::ReplaceFile(path, {"second, longer", "3rd"}));
    EXPECT_EQ(testutil::ReadFile(path), "3rd");
    // Only s.ini itself may remain, with no working file beside it. The failed calls below must
    // leave the count at 1 as well.
    EXPECT_EQ(Entries(dir), 1);
    // A missing folder is not made on the way, and a folder is not replaced by a file.
    EXPECT_FALSE(platform::ReplaceFile(dir / "missing\\s.ini", {"", "x"}));
    EXPECT_FALSE(platform::ReplaceFile(dir.Path().string(), {"", "x"}));
    EXPECT_EQ(Entries(dir), 1);
}

// A killed writer's new file goes with the next write; the one a writer still
// holds open stays.
TEST(Win32Files, AWriteRemovesLeftoversNoWriterHolds) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    testutil::WriteFile(dir / ".s.ini.a1b2c3", "left behind");
    // Its ending has four characters where the two others have six, and it must survive.
    testutil::WriteFile(dir / ".s.ini.keep", "not one of ours");
    const std::string held = dir / ".s.ini.d4e5f6";
    // A share mode of 0 keeps everyone else from opening or deleting the file while the handle is
    // open, which is how a writer still at work looks from outside.
    const HANDLE writer = CreateFileA(held.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(platform::ReplaceFile(path, {"", "new"}));
    // Must come after the replacement, or the file would count as abandoned, and before the end of
    // the test, or the temporary folder could not be removed.
    CloseHandle(writer);
    EXPECT_FALSE(testutil::Exists(dir / ".s.ini.a1b2c3"));
    EXPECT_TRUE(testutil::Exists(dir / ".s.ini.keep"));
    EXPECT_TRUE(testutil::Exists(held));
    EXPECT_EQ(testutil::ReadFile(path), "new");
}

// The framework's paths are UTF-8; std::filesystem takes them as such only when told.
std::filesystem::path Utf8Path(const std::string& path) {
    // The bytes are copied unchanged; it is the char8_t type that makes the path read them as
    // UTF-8.
    return std::u8string(path.begin(), path.end());
}

struct NameCase {
    const char* name;
    const char* folder; // UTF-8
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class Win32Names : public testing::TestWithParam<NameCase> {};

// Every name a user can give a folder is the folder's name, whatever the ANSI code
// page holds: the settings are made, found, read and replaced there, under it.
TEST_P(Win32Names, AreThePathsTheFilesAreMadeAndFoundUnder) {
    // The name is used twice, one folder inside the other, so it is tried both on the way and as
    // the last folder. Checks through std::filesystem stand between the platform calls because
    // those alone would agree with each other even if they all spelled the name wrongly.
    TempDir dir;
    const std::string folder =
        dir.Path().string() + "\\" + GetParam().folder + "\\" + GetParam().folder;
    const std::string file = folder + "\\brindlemoor.ini";
    ASSERT_TRUE(platform::MakeFolders(folder));
    EXPECT_TRUE(std::filesystem::is_directory(Utf8Path(folder)));
    EXPECT_TRUE(platform::UsersOwnFolder(folder));
    EXPECT_FALSE(platform::FileExists(file));
    ASSERT_TRUE(platform::ReplaceFile(file, {"", "[A]\r\nK=1\r\n"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(Utf8Path(file)));
    EXPECT_TRUE(platform::FileExists(file));
    EXPECT_TRUE(platform::FileWritable(file));
    std::string content;
    ASSERT_EQ(platform::ReadWholeFile(file, kLimit, content), platform::FileRead::Read);
    EXPECT_EQ(content, "[A]\r\nK=1\r\n");
    ASSERT_TRUE(platform::ReplaceFile(file, {content, "[A]\r\nK=2\r\n"}));
    EXPECT_EQ(fw::IniFile(file).ReadInteger("A", "K", 0), 2);
    // The replaced file is the only entry, so no second file arose under another spelling of the
    // name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Utf8Path(folder)),
                            std::filesystem::directory_iterator()),
              1);
}

// The names need from one to four UTF-8 bytes for a character; the last takes four, which is a
// surrogate pair in Windows' own UTF-16.
INSTANTIATE_TEST_SUITE_P(
    Table, Win32Names,
    testing::Values(NameCase{"Ascii", "Savers"}, NameCase{"AccentedLatin", "Jos\xC3\xA9"},
                    NameCase{"Cyrillic", "\xD0\xAD\xD0\xBA\xD1\x80\xD0\xB0\xD0\xBD"},
                    NameCase{"Cjk", "\xE5\xB1\x8F\xE5\xB9\x95"},
                    NameCase{"BeyondTheBasicPlane", "\xF0\x9F\x8E\xB5"}),
    [](const auto& info) { return info.param.name; });

// Notepad before 2018 shows a file of bare LF lines as one line: a new file ends
// its lines with CRLF. A file that has lines keeps its own line ends.
TEST(Win32Files, NewFilesEndTheirLinesWithCrLfOthersKeepTheirs) {
    // Each IniFile lives in a block of its own and is gone before the file is read back. In lf.ini
    // the new key joins its section after K, and the new section goes to the end, both with bare
    // LF.
    TempDir dir;
    {
        fw::IniFile ini(dir / "new.ini");
        ini.WriteInteger("A", "K", 1);
        ini.WriteInteger("B", "L", 2);
    }
    EXPECT_EQ(testutil::ReadFile(dir / "new.ini"), "[A]\r\nK=1\r\n[B]\r\nL=2\r\n");
    testutil::WriteFile(dir / "lf.ini", "[A]\nK=1\n");
    {
        fw::IniFile ini(dir / "lf.ini");
        ini.WriteInteger("A", "L", 2);
        ini.WriteInteger("B", "M", 3);
    }
    EXPECT_EQ(testutil::ReadFile(dir / "lf.ini"), "[A]\nK=1\nL=2\n[B]\nM=3\n");
}

} // namespace
