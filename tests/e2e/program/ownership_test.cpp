// The program installed for everyone (under /usr) and run by root with an ordinary
// user's HOME and XDG_CONFIG_HOME, as sudo without -H and su without - leave them,
// or with neither: whatever that user put in their tree, root neither writes
// anywhere it leads nor makes anything in it, and never writes beside the program;
// root's settings are root's own, in root's home.
//
// The copy is put under /usr, and a folder of the test's in place of root's home,
// by bind mounts in a mount namespace of the program's own (unshare -m), which
// leave the machine's /usr and /root as they are. Run as root only.
#include "settingstext.h"
#include "snapshot.h"
#include "support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace bm_e2e;
namespace fs = std::filesystem;
using testutil::Snapshot;

constexpr unsigned kUser = 65534; // "nobody" stands for the ordinary user

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The user's home, a folder and a file only root may read, and the folder that
// stands for root's home.
struct Trees {
    e2e::TempDir dir{"bm-e2e-owners"};
    const fs::path home = dir.Path() / "home/user";
    const fs::path rootOnly = dir.Path() / "root-only";
    const fs::path rootHome = dir.Path() / "root-home";
    Trees() {
        fs::create_directories(home);
        Own(home);
        fs::create_directories(rootOnly);
        Write(rootOnly / "existing.conf", "secret=1\n");
        chmod((rootOnly / "existing.conf").c_str(), 0600);
        chmod(rootOnly.c_str(), 0700);
        fs::create_directories(rootHome);
        chmod(rootHome.c_str(), 0700);
    }
    // Made by the user in their home: folders, or a link.
    void Folder(const fs::path& path) const {
        for (fs::path made = home; const auto& name : path.lexically_relative(home)) {
            made /= name;
            if (fs::create_directory(made)) Own(made);
        }
    }
    void Link(const fs::path& target, const fs::path& link) const {
        fs::create_directory_symlink(target, link);
        Own(link);
    }
    static void Own(const fs::path& path) { EXPECT_EQ(lchown(path.c_str(), kUser, kUser), 0); }
};

struct OwnerCase {
    const char* name;
    std::function<void(const Trees&)> make;
    bool variables; // HOME and XDG_CONFIG_HOME the user's; else neither is set
};
void PrintTo(const OwnerCase& c, std::ostream* os) {
    *os << c.name;
}

struct ModeCase {
    const char* name;
    bool dialog; // the dialog, OK pressed; else the saver, ended by SIGTERM
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class RootWithAUsersTree : public testing::TestWithParam<std::tuple<OwnerCase, ModeCase>> {};

TEST_P(RootWithAUsersTree, WritesOnlyItsOwnSettingsInItsOwnHome) {
    if (geteuid() != 0) GTEST_SKIP() << "root's doing is what is tested";
    const auto& [tree, mode] = GetParam();
    const Trees trees;
    tree.make(trees);
    const auto userBefore = Snapshot(trees.home.parent_path());
    const auto rootOnlyBefore = Snapshot(trees.rootOnly);

    ProgramRun run(800, 600);
    e2e::Environment env;
    if (tree.variables) {
        env = {{"HOME", trees.home.string()},
               {"XDG_CONFIG_HOME", (trees.home / ".config").string()}};
    } else {
        env = {{"HOME", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}};
    }
    // The run's folder (bin/brindlemoor and its library) becomes /usr/local.
    run.StartCommand("unshare",
                     {"-m", "--propagation", "private", "sh", "-c",
                      "mount --bind \"$1\" /usr/local && mount --bind \"$2\" /root && shift 2 && "
                      "exec /usr/local/bin/brindlemoor \"$@\"",
                      "sh", run.Folder().string(), trees.rootHome.string(),
                      mode.dialog ? "/c" : "/s"},
                     env);
    const e2e::WindowId window = run.Window();
    ASSERT_NE(window, 0u);
    if (mode.dialog) {
        // Any error box would come first and take the click: the program would not end.
        const e2e::Rect area = *run.Display().Geometry(window);
        ASSERT_TRUE(run.Display().WaitFor([&] { return DialogPainted(run.Display(), area); }, 10s));
        run.Display().MovePointer(area.x + kOkX, area.y + kButtonY);
        run.Display().Click(1);
    } else {
        run.Program().Signal(SIGTERM);
    }
    EXPECT_EQ(run.Exit(), e2e::ExitStatus::ExitCode(0)) << run.Program().ReadStderr();

    EXPECT_EQ(Snapshot(trees.home.parent_path()), userBefore) << "the user's tree changed";
    EXPECT_EQ(Snapshot(trees.rootOnly), rootOnlyBefore) << "the root-only folder changed";
    EXPECT_EQ(Snapshot(run.Folder() / "bin").size(), 1u) << "something beside the program";
    EXPECT_EQ(Read(trees.rootHome / ".config/brindlemoor/brindlemoor.ini"),
              testutil::kDefaultSettings)
        << "root's own settings";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RootWithAUsersTree,
    testing::Combine(
        testing::Values(OwnerCase{"SettingsFolderALinkToARootOnlyFolder",
                                  [](const Trees& t) {
                                      t.Folder(t.home / ".config");
                                      t.Link(t.rootOnly, t.home / ".config/brindlemoor");
                                  },
                                  true},
                        OwnerCase{"FileADanglingLinkIntoIt",
                                  [](const Trees& t) {
                                      t.Folder(t.home / ".config/brindlemoor");
                                      t.Link(t.rootOnly / "made-by-root.conf",
                                             t.home / ".config/brindlemoor/brindlemoor.ini");
                                  },
                                  true},
                        OwnerCase{"FileALinkToARootOnlyFile",
                                  [](const Trees& t) {
                                      t.Folder(t.home / ".config/brindlemoor");
                                      t.Link(t.rootOnly / "existing.conf",
                                             t.home / ".config/brindlemoor/brindlemoor.ini");
                                  },
                                  true},
                        OwnerCase{"NoConfigFolder", [](const Trees& t) { t.Folder(t.home); }, true},
                        OwnerCase{"NeitherHomeNorConfigHome",
                                  [](const Trees& t) { t.Folder(t.home); }, false}),
        testing::Values(ModeCase{"DialogOk", true}, ModeCase{"Saver", false})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

} // namespace
