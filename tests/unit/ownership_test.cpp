// Root with another user's things on the way to its settings file: sudo and su
// keep that user's HOME and XDG_CONFIG_HOME, and a link or a folder of theirs
// must never lead root's reads and writes anywhere. Run as root ("nobody" stands
// for the other user); skipped otherwise, since only root can make a link or a
// folder of another user.
#include "child.h"
#include "framework/core/exceptions.h"
#include "framework/files/inifile.h"
#include "framework/platform/userfolders.h"
#include "settingsfile/settingsfile.h"
#include "snapshot.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::Snapshot;
using testutil::TempDir;
using testutil::WriteFile;

// A folder of root's, a folder only root may enter with a file only root may
// read, and the home of another user.
struct Trees {
    // It comes first because members are initialised in the order of their declaration, and the
    // three paths below are built from it.
    TempDir dir;
    const std::string rootOnly = dir / "root-only";
    const std::string home = dir / "home";
    const std::string rootsFolder = dir / "roots";
    Trees() {
        fs::create_directories(rootOnly);
        WriteFile(rootOnly + "/existing.conf", "secret=1\n");
        // Set by chmod, which the umask does not touch. These modes do not stop root itself, so a
        // read or write led here by a link would succeed.
        chmod((rootOnly + "/existing.conf").c_str(), 0600);
        chmod(rootOnly.c_str(), 0700);
        fs::create_directories(home + "/.config");
        // Given away only after .config has been made inside it, and one level at a time. Whatever
        // is not handed over stays root's, as the tests run as root.
        testutil::GiveToNobody(home);
        testutil::GiveToNobody(home + "/.config");
        fs::create_directories(rootsFolder);
    }
    // A link of the other user's.
    void Link(const std::string& target, const std::string& link) const {
        // The target need not exist, which the dangling case relies on. A failed ASSERT leaves
        // only this function, so the caller still runs on.
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
        testutil::GiveToNobody(link);
    }
    // Missing parents are made too, but only the last folder is given away. With theirs false
    // everything made here stays root's.
    void Folder(const std::string& path, bool theirs) const {
        fs::create_directories(path);
        if (theirs) testutil::GiveToNobody(path);
    }
};

struct WayCase {
    // A function rather than a fixed string, because the paths are known only once the test has
    // made its own Trees, long after the table is built.
    const char* name;
    // Makes what lies on the way and gives the settings file's path.
    std::function<std::string(const Trees&)> make;
};
// Found by gtest through the argument's type; without it a failing case would be printed as raw
// bytes.
void PrintTo(const WayCase& c, std::ostream* os) {
    *os << c.name;
}

class AnotherUsersWay : public testing::TestWithParam<WayCase> {};

// One path goes through the three ways of using it: a read gives the default, the existence check
// says no, and a write throws. Two snapshots around them show that none of these left a trace in
// the tree.
TEST_P(AnotherUsersWay, ReadsAsTheDefaultsAndRefusesWritesTouchingNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make another user's links and folders";
    const Trees trees;
    const std::string path = GetParam().make(trees);
    // Taken after make has laid out the case and before the first use of the path, so a difference
    // can come only from the code under test.
    const auto before = Snapshot(trees.dir.Path());
    fw::IniFile ini(path);
    // In the TheirFolder case the file does hold Track, with the value 1, so getting "dflt" there
    // means the file was passed over and not just found without the key.
    EXPECT_EQ(ini.ReadString("MOUSE SETTINGS", "Track", "dflt"), "dflt");
    EXPECT_FALSE(fw::FileExists(path));
    try {
        ini.WriteString("MOUSE SETTINGS", "Track", "0");
        // Not fatal and not an exception, so the comparison of the snapshots still runs and shows
        // what the write changed.
        ADD_FAILURE() << "written";
    } catch (const fw::EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + path);
    }
    EXPECT_EQ(Snapshot(trees.dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnotherUsersWay,
    testing::Values(
        WayCase{"TheirLinkToARootOnlyFolder",
                [](const Trees& t) {
                    // The link stands for a folder in the middle of the path, so looking at the
                    // last name alone would not find it.
                    t.Link(t.rootOnly, t.rootsFolder + "/brindlemoor");
                    return t.rootsFolder + "/brindlemoor/brindlemoor.ini";
                }},
        WayCase{"TheirDanglingLinkIntoIt",
                [](const Trees& t) {
                    // Nothing has this name in the root-only folder yet. A write that followed the
                    // link would create it there, and the second snapshot would show the new file.
                    t.Link(t.rootOnly + "/made-by-root.conf", t.rootsFolder + "/brindlemoor.ini");
                    return t.rootsFolder + "/brindlemoor.ini";
                }},
        WayCase{"TheirLinkToARootOnlyFile",
                [](const Trees& t) {
                    t.Link(t.rootOnly + "/existing.conf", t.rootsFolder + "/brindlemoor.ini");
                    return t.rootsFolder + "/brindlemoor.ini";
                }},
        WayCase{"TheirLinkInAChainOfRoots",
                [](const Trees& t) {
                    // The first link is root's own and its target is relative, so it leads to
                    // "step" in the same folder, and that link is the other user's. Checking only
                    // the first link's owner would let the chain through to existing.conf. EXPECT
                    // is used since a fatal assertion cannot stand in a function that returns a
                    // value.
                    EXPECT_EQ(symlink("step", (t.rootsFolder + "/brindlemoor.ini").c_str()), 0);
                    t.Link(t.rootOnly + "/existing.conf", t.rootsFolder + "/step");
                    return t.rootsFolder + "/brindlemoor.ini";
                }},
        WayCase{"TheirFolder",
                [](const Trees& t) {
                    // A complete and valid settings file, so the only reason to pass it over is
                    // whose file and folder it is.
                    WriteFile(t.home + "/.config/brindlemoor.ini", "[MOUSE SETTINGS]\nTrack=1\n");
                    testutil::GiveToNobody(t.home + "/.config/brindlemoor.ini");
                    return t.home + "/.config/brindlemoor.ini";
                }},
        WayCase{"TheirFolderWithNoSettingsFolderYet",
                [](const Trees& t) { return t.home + "/.config/brindlemoor/brindlemoor.ini"; }},
        WayCase{"ARootFolderInTheirs",
                [](const Trees& t) {
                    // The last folder is root's, but the owner of the folder above it can rename
                    // it and put another in its place, so every step of the way counts.
                    t.Folder(t.home + "/.config/brindlemoor", false);
                    return t.home + "/.config/brindlemoor/brindlemoor.ini";
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// The first path lacks only its last folder, the second lacks .cache as well; neither may be made
// even in part. The call in root's folder comes after the comparison because it does change the
// tree, making two levels at once.
TEST(AnotherUsersWay, NoFolderIsMadeInTheirTree) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make another user's folders";
    const Trees trees;
    const auto before = Snapshot(trees.dir.Path());
    EXPECT_FALSE(fw::platform::MakeFolders(trees.home + "/.config/brindlemoor"));
    EXPECT_FALSE(fw::platform::MakeFolders(trees.home + "/.cache/brindlemoor"));
    EXPECT_EQ(Snapshot(trees.dir.Path()), before);
    EXPECT_TRUE(fw::platform::MakeFolders(trees.rootsFolder + "/a/b"));
}

// The counterpart of the refusals above: it is the link's owner that matters, not its being a
// link. The file must appear at the target, in the root-only folder.
TEST(AnotherUsersWay, RootsOwnLinksAreFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make another user's links and folders";
    const Trees trees;
    ASSERT_EQ(symlink(trees.rootOnly.c_str(), (trees.rootsFolder + "/brindlemoor").c_str()), 0);
    fw::IniFile ini(trees.rootsFolder + "/brindlemoor/brindlemoor.ini");
    ini.WriteString("MOUSE SETTINGS", "Track", "0");
    EXPECT_EQ(ReadFile(trees.rootOnly + "/brindlemoor.ini"), "[MOUSE SETTINGS]\nTrack=0\n");
}

// Looks up the effective user and ignores HOME. The result is empty when the database has no entry
// for that user.
std::string PasswordHome() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_dir : "";
}

struct FolderCase {
    const char* name;
    // The variables, "<home>" standing for the other user's home, "<roots>" for a
    // folder of root's; nullptr: unset.
    const char* home;
    // nullptr and "" would differ here: the first removes the variable, the second would set it to
    // nothing.
    const char* configHome;
    const char* folder; // "<password home>": the home the password database gives
};
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class UsersSettingsFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(UsersSettingsFolder, IsInTheEffectiveUsersOwnTree) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make another user's folders";
    const Trees trees;
    // Turns a table text into a real value, passing nullptr on as nullopt so that "unset"
    // survives. For example "<home>/.config" becomes the path of trees.home followed by
    // "/.config".
    const auto expand = [&](const char* text) -> std::optional<std::string> {
        if (!text) return std::nullopt;
        std::string s = text;
        // Each mark is replaced at its first place only. "<home>" does not match inside "<password
        // home>", where a blank and not "<" stands before "home".
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"<home>", trees.home},
                                       {"<roots>", trees.rootsFolder},
                                       {"<password home>", PasswordHome()}})
            if (const auto at = s.find(from); at != std::string::npos)
                s.replace(at, from.size(), to);
        return s;
    };
    // Kept in named variables because the c_str() pointers handed on below point into them.
    const auto home = expand(GetParam().home), config = expand(GetParam().configHome);
    const testutil::ScopedEnv homeVar("HOME", home ? home->c_str() : nullptr);
    const testutil::ScopedEnv configVar("XDG_CONFIG_HOME", config ? config->c_str() : nullptr);
    // The program's name is given with a capital and comes back in lower case as the folder's
    // name. No case leaves folder null, so the result of expand can be dereferenced.
    EXPECT_EQ(fw::platform::UserSettingsFolder("Brindlemoor"), *expand(GetParam().folder));
}

// The order shown is XDG_CONFIG_HOME, then HOME, then the password database, each passed over when
// unset or in the other user's tree. A relative XDG_CONFIG_HOME is passed over too. Names are
// tidied: "<roots>//a/./b/" gives "<roots>/a/b/brindlemoor", and "/" gives "/brindlemoor" with a
// single slash.
INSTANTIATE_TEST_SUITE_P(
    Table, UsersSettingsFolder,
    testing::Values(
        FolderCase{"TheirHome", "<home>", nullptr, "<password home>/.config/brindlemoor"},
        FolderCase{"TheirHomeAndConfigHome", "<home>", "<home>/.config",
                   "<password home>/.config/brindlemoor"},
        FolderCase{"NeitherVariable", nullptr, nullptr, "<password home>/.config/brindlemoor"},
        FolderCase{"RootsHome", "<roots>", nullptr, "<roots>/.config/brindlemoor"},
        FolderCase{"RootsHomeTheirConfigHome", "<roots>", "<home>/.config",
                   "<roots>/.config/brindlemoor"},
        FolderCase{"ConfigHomeNotThereYetInRootsTree", "<home>", "<roots>/conf/a",
                   "<roots>/conf/a/brindlemoor"},
        FolderCase{"ConfigHomeTheRoot", nullptr, "/", "/brindlemoor"},
        FolderCase{"ConfigHomeWithEmptyAndDotNames", nullptr, "<roots>//a/./b/",
                   "<roots>/a/b/brindlemoor"},
        FolderCase{"ConfigHomeRelative", "<roots>", "conf", "<roots>/.config/brindlemoor"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same call with two programs: in the other user's folder the settings go to XDG_CONFIG_HOME,
// in root's own folder they stay beside the program, although the variable is set in both.
TEST(SettingsFile, IsNeverBesideAProgramInAnotherUsersFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make another user's folders";
    const Trees trees;
    const testutil::ScopedEnv configVar("XDG_CONFIG_HOME", trees.rootsFolder.c_str());
    trees.Folder(trees.home + "/bin", true);
    EXPECT_EQ(SettingsFile(trees.home + "/bin/brindlemoor"),
              trees.rootsFolder + "/brindlemoor/brindlemoor.ini");
    EXPECT_EQ(SettingsFile(trees.rootsFolder + "/brindlemoor"),
              trees.rootsFolder + "/brindlemoor.ini");
}

// Needs no root, so it is not skipped for other users. With both variables unset only the password
// database is left, and without a home there the answer is an empty path rather than one under
// /usr.
TEST(SettingsFile, IsNeverBesideAProgramUnderUsrWhateverTheEnvironment) {
    const testutil::ScopedEnv homeVar("HOME", nullptr);
    const testutil::ScopedEnv configVar("XDG_CONFIG_HOME", nullptr);
    EXPECT_NE(SettingsFile("/usr/bin/brindlemoor"), "/usr/bin/brindlemoor.ini");
    EXPECT_EQ(SettingsFile("/usr/bin/brindlemoor"),
              PasswordHome().empty() ? ""
                                     : PasswordHome() + "/.config/brindlemoor/brindlemoor.ini");
}

} // namespace
