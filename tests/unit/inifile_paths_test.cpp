// What stands at the settings file's path when it is not a plain file: a pipe, a
// device, a folder, a file far too large, symbolic links, leftovers of killed writes.
#include "child.h"
#include "framework/core/exceptions.h"
#include "framework/files/inifile.h"
#include "framework/platform/files.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

// "written", or the message of the error the write raised.
std::string WriteOnce(const std::string& path, const char* section, const char* key,
                      const char* value) {
    try {
        fw::IniFile ini(path);
        ini.WriteString(section, key, value);
    } catch (const fw::EIniFileException& e) {
        return e.Message();
    }
    return "written";
}

// lstat makes a symbolic link count as S_IFLNK, not as what it points to. Nothing at the path
// gives 0, which is none of the S_IF kinds.
mode_t KindAt(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & S_IFMT;
}

void MakeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts all zero and at most size - 1 bytes are copied, so the path stays
    // null-terminated. A longer path would be cut and the socket made under another name.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

struct OddCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};
void PrintTo(const OddCase& c, std::ostream* os) {
    *os << c.name;
}

class NoPlainFile : public testing::TestWithParam<OddCase> {};

TEST_P(NoPlainFile, ReadsAsDefaultsRefusesWritesAndNeverBlocks) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    GetParam().make(path);
    const mode_t kind = KindAt(path);
    // Only a regular file is read here: opening a pipe would wait for a writer, and /dev/zero
    // behind the link never ends.
    const std::string before = kind == S_IFREG ? ReadFile(path) : "";
    const std::string result = testutil::InChild(
        [&] {
            const fw::IniFile ini(path);
            return ini.ReadString("A", "K", "dflt") + "|" + WriteOnce(path, "A", "K", "2");
        },
        false, 10);
    EXPECT_EQ(result, "dflt|Unable to write to " + path);
    EXPECT_EQ(KindAt(path), kind);
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts on a mismatch, and these
    // can be as long as the size limit.
    EXPECT_TRUE(kind != S_IFREG || ReadFile(path) == before) << "the file changed";
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoPlainFile,
    testing::Values(
        OddCase{"Pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
        OddCase{"LinkToDevZero",
                [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
        OddCase{"Folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0777), 0); }},
        OddCase{"Socket", MakeSocket},
        OddCase{"OverTheSizeLimit",
                [](const std::string& p) {
                    // The text before the x's is 9 bytes and the newline after them 1, so 9 +
                    // (kMaxFileSize - 9) + 1 is one byte over the limit.
                    WriteFile(p, "[A]\nK=1\n;" + std::string(fw::IniFile::kMaxFileSize - 9, 'x') +
                                     "\n");
                }}),
    [](const auto& info) { return info.param.name; });

TEST(IniFileSize, AFileUpToTheLimitReadsAndNoWriteTakesItPast) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    const std::string head = "[A]\nK=1\n;";
    // Exactly kMaxFileSize bytes: 9 of head, kMaxFileSize - 10 of filler and the newline.
    const std::string full =
        head + std::string(fw::IniFile::kMaxFileSize - head.size() - 1, 'x') + "\n";
    WriteFile(path, full);
    EXPECT_EQ(fw::IniFile(path).ReadString("A", "K", "dflt"), "1");
    // "22" in place of "1" would make the text one byte too long; "3" below keeps the length and
    // goes through.
    EXPECT_EQ(WriteOnce(path, "A", "K", "22"), "Unable to write to " + path);
    EXPECT_TRUE(ReadFile(path) == full) << "the file changed";
    EXPECT_EQ(WriteOnce(path, "A", "K", "3"), "written");
    EXPECT_EQ(fw::IniFile(path).ReadString("A", "K", "dflt"), "3");
}

struct LinkCase {
    const char* name;
    // Each link's name and where it points, both within the test's folder; a
    // target starting with "@/" is made absolute there.
    std::vector<std::pair<const char*, const char*>> links;
    const char* made; // the file the write makes; nullptr: the write is refused
};
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class DanglingLink : public testing::TestWithParam<LinkCase> {};

TEST_P(DanglingLink, GetsItsFileMadeAndStaysALink) {
    TempDir dir;
    // The folder "none" is not made, so IntoAMissingFolder has nowhere to put its file.
    std::filesystem::create_directories(dir.Path() / "a/b");
    for (const auto& [link, to] : GetParam().links) {
        // symlink stores the target as given, and a relative one is resolved from the link's own
        // folder, not the working directory. "@/a/real.ini" loses its first two characters and
        // becomes a path inside dir.
        const std::string target = std::string(to).starts_with("@/") ? dir / (to + 2) : to;
        ASSERT_EQ(symlink(target.c_str(), (dir / link).c_str()), 0) << link;
    }
    const std::string path = dir / GetParam().links.front().first;
    const std::string result = WriteOnce(path, "A", "K", "1");
    for (const auto& link : GetParam().links)
        EXPECT_EQ(KindAt(dir / link.first), S_IFLNK) << link.first;
    if (!GetParam().made) {
        EXPECT_EQ(result, "Unable to write to " + path);
        return;
    }
    EXPECT_EQ(result, "written");
    EXPECT_EQ(ReadFile(dir / GetParam().made), "[A]\nK=1\n");
    EXPECT_EQ(fw::IniFile(path).ReadInteger("A", "K", 0), 1);
}

// In Chain, s.ini leads to a/one, whose b/two is taken from a and so means a/b/two; from there
// ../../real.ini climbs back to the test's folder. Loop runs from s.ini to a/one and back, and
// never reaches a file.
INSTANTIATE_TEST_SUITE_P(
    Table, DanglingLink,
    testing::Values(
        LinkCase{"Absolute", {{"s.ini", "@/a/real.ini"}}, "a/real.ini"},
        LinkCase{"Relative", {{"s.ini", "a/b/real.ini"}}, "a/b/real.ini"},
        LinkCase{"RelativeToTheLinksOwnFolder", {{"a/s.ini", "../real.ini"}}, "real.ini"},
        LinkCase{"Chain",
                 {{"s.ini", "a/one"}, {"a/one", "b/two"}, {"a/b/two", "../../real.ini"}},
                 "real.ini"},
        LinkCase{"Loop", {{"s.ini", "a/one"}, {"a/one", "../s.ini"}}, nullptr},
        LinkCase{"IntoAMissingFolder", {{"s.ini", "none/real.ini"}}, nullptr}),
    [](const auto& info) { return info.param.name; });

std::set<std::string> Entries(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Only .s.ini.Ab3dE9 and .s.ini.zzzzzz must go: a dot, the file's name, a dot and six letters or
// digits. Five or seven characters, a hyphen, no first dot or another file's name save an entry,
// as does being locked, a link or a folder.
TEST(Leftovers, AWriteRemovesOursThatNoWriterHolds) {
    TempDir dir;
    WriteFile(dir / "s.ini", "[A]\nK=1\n");
    const std::set<std::string> kept{".s.ini.Ab3dE",  ".s.ini.Ab3dE9x", ".s.ini.Ab-dE9",
                                     "s.ini.Ab3dE9",  ".t.ini.Ab3dE9",  ".s.ini.HeLd01",
                                     ".s.ini.LiNk01", ".s.ini.DiRr01",  "s.ini"};
    for (const char* name : {".s.ini.Ab3dE9", ".s.ini.zzzzzz", ".s.ini.Ab3dE", ".s.ini.Ab3dE9x",
                             ".s.ini.Ab-dE9", "s.ini.Ab3dE9", ".t.ini.Ab3dE9", ".s.ini.HeLd01"})
        WriteFile(dir / name, "[A]\nK=0\n");
    ASSERT_EQ(symlink((dir / ".s.ini.zzzzzz").c_str(), (dir / ".s.ini.LiNk01").c_str()), 0);
    ASSERT_EQ(mkdir((dir / ".s.ini.DiRr01").c_str(), 0777), 0);
    // A writer still at work holds a lock on its file.
    const int held = open((dir / ".s.ini.HeLd01").c_str(), O_RDONLY);
    // An flock lock belongs to this one open of the file, so it holds off another open even in the
    // same process. It must outlast WriteOnce; the close below drops it.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(WriteOnce(dir / "s.ini", "A", "K", "2"), "written");
    close(held);
    EXPECT_EQ(Entries(dir.Path()), kept);
    EXPECT_EQ(ReadFile(dir / "s.ini"), "[A]\nK=2\n");
}

// A second write, run to its end at the n-th system call of a first one (or until
// it waits for the first's lock).
testutil::SecondProgram interloper;
std::function<bool()> interloperWrite;
int callsBeforeInterloper = 0;

// Counts down and fires on reaching 0: with 3, two calls return at once and the third starts the
// second write. The probe comes off first, so later calls do not come back here.
void RunInterloperAtCall(const char*) {
    if (--callsBeforeInterloper != 0) return;
    fw::platform::SetSystemCallProbe(nullptr);
    interloper.Start(interloperWrite);
}

// Each round starts in a fresh folder and puts the second write one call later. K and L both begin
// at 1 and each writer changes one of them, so a lost change shows as a 1 left in the file.
TEST(TwoWriters, NeitherTakesTheOthersNewFileAway) {
    const std::string before = "[A]\nK=1\nL=1\n";
    int points = 0;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 1000);
        TempDir dir;
        const std::string path = dir / "s.ini";
        WriteFile(path, before);
        interloper = {};
        interloperWrite = [&] { return WriteOnce(path, "A", "L", "3") == "written"; };
        callsBeforeInterloper = call;
        fw::platform::SetSystemCallProbe(RunInterloperAtCall);
        const std::string first = WriteOnce(path, "A", "K", "2");
        fw::platform::SetSystemCallProbe(nullptr);
        // Not started means the first write made fewer than this many calls, so each point in it
        // has been tried.
        if (!interloper.Started()) break;
        ++points;
        EXPECT_EQ(first, "written") << "the second write came at call " << call;
        EXPECT_TRUE(interloper.Finish()) << "at call " << call;
        // Under the writers' lock each reads what the other wrote: both changes stay.
        EXPECT_EQ(ReadFile(path), "[A]\nK=2\nL=3\n") << "at call " << call;
        EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"s.ini"}) << "at call " << call;
    }
    // A probe that is never called would end the loop in its first round and let the test pass
    // with nothing tried.
    EXPECT_GT(points, 10);
    std::cout << "[ figures  ] a second write at each of " << points << " calls of the first\n";
}

} // namespace
