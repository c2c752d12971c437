// What the framework needs of Windows, as platform/win32 gives it.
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

std::ptrdiff_t Entries(const TempDir& dir) {
    return std::distance(std::filesystem::directory_iterator(dir.path()),
                         std::filesystem::directory_iterator());
}

TEST(Win32Folders, AWritableFolderIsTriedAndLeftAsItWas) {
    TempDir dir;
    EXPECT_TRUE(platform::UsersOwnFolder(dir.path().string()));
    EXPECT_TRUE(platform::UsersOwnFolder(dir.path().string() + "\\"));
    EXPECT_EQ(Entries(dir), 0);
    EXPECT_FALSE(platform::UsersOwnFolder(dir / "missing"));
}

TEST(Win32Folders, MakesEveryMissingFolderOnTheWay) {
    TempDir dir;
    const std::string deep = dir.path().string() + "\\a\\b/c";
    EXPECT_TRUE(platform::MakeFolders(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(platform::MakeFolders(deep)); // already there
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
    EXPECT_EQ(platform::InstalledForAllUsers(GetParam().path), GetParam().forEveryone);
}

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

TEST(Win32Folders, UsersOwnFolderIsInAppData) {
    const testutil::ScopedEnv appData("APPDATA", "C:\\Users\\u\\AppData\\Roaming\\");
    EXPECT_EQ(platform::UserSettingsFolder("Brindlemoor"),
              "C:\\Users\\u\\AppData\\Roaming\\Brindlemoor");
}

constexpr std::size_t kLimit = 1 << 20;

TEST(Win32Files, ReadingTellsMissingFromRefused) {
    TempDir dir;
    std::string content = "unchanged";
    EXPECT_EQ(platform::ReadWholeFile(dir / "missing.ini", kLimit, content),
              platform::FileRead::Missing);
    EXPECT_EQ(platform::ReadWholeFile(dir.path().string(), kLimit, content),
              platform::FileRead::Refused);
    EXPECT_FALSE(platform::FileExists(dir.path().string()));
    testutil::WriteFile(dir / "s.ini", std::string(20000, 'x'));
    ASSERT_EQ(platform::ReadWholeFile(dir / "s.ini", kLimit, content), platform::FileRead::Read);
    EXPECT_EQ(content, std::string(20000, 'x'));
    EXPECT_EQ(platform::ReadWholeFile(dir / "s.ini", 19999, content), platform::FileRead::Refused);
    EXPECT_EQ(content, "");
    EXPECT_EQ(platform::ReadWholeFile("NUL", kLimit, content), platform::FileRead::Refused);
}

// Windows refuses to write a read-only file to everyone, administrators too.
TEST(Win32Files, AReadOnlyFileIsNotWritableNorReplaced) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    testutil::WriteFile(path, "old");
    EXPECT_TRUE(platform::FileWritable(path));
    testutil::MakeReadOnly(path);
    EXPECT_FALSE(platform::FileWritable(path));
    EXPECT_FALSE(platform::FileWritable(dir / "missing.ini"));
}

TEST(Win32Files, ReplacingMakesOrReplacesTheWholeFile) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    ASSERT_TRUE(platform::ReplaceFile(path, {"", "first"}));
    EXPECT_EQ(testutil::ReadFile(path), "first");
    ASSERT_TRUE(platform::ReplaceFile(path, {"first", "second, longer"}));
    ASSERT_TRUE(platform::ReplaceFile(path, {"second, longer", "3rd"}));
    EXPECT_EQ(testutil::ReadFile(path), "3rd");
    EXPECT_EQ(Entries(dir), 1);
    EXPECT_FALSE(platform::ReplaceFile(dir / "missing\\s.ini", {"", "x"}));
    EXPECT_FALSE(platform::ReplaceFile(dir.path().string(), {"", "x"}));
    EXPECT_EQ(Entries(dir), 1);
}

// A killed writer's new file goes with the next write; the one a writer still
// holds open stays.
TEST(Win32Files, AWriteRemovesLeftoversNoWriterHolds) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    testutil::WriteFile(dir / ".s.ini.a1b2c3", "left behind");
    testutil::WriteFile(dir / ".s.ini.keep", "not one of ours");
    const std::string held = dir / ".s.ini.d4e5f6";
    const HANDLE writer = CreateFileA(held.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(platform::ReplaceFile(path, {"", "new"}));
    CloseHandle(writer);
    EXPECT_FALSE(testutil::Exists(dir / ".s.ini.a1b2c3"));
    EXPECT_TRUE(testutil::Exists(dir / ".s.ini.keep"));
    EXPECT_TRUE(testutil::Exists(held));
    EXPECT_EQ(testutil::ReadFile(path), "new");
}

} // namespace
