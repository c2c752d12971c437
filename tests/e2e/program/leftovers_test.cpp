// Whatever mode it ran in and however it was ended, the program leaves no process
// behind and no file but its settings, also outside a desktop session: no session
// bus named, no XDG_RUNTIME_DIR, as on a console, a bare X server or under a locker.
#include "support.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

using namespace bm_e2e;
namespace fs = std::filesystem;

// The processes (other than this one) whose environment holds the line mark: the
// program and anything it started, which inherits its environment.
std::vector<std::string> ProcessesMarked(const std::string& mark) {
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
        const std::string pid = e.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            pid == std::to_string(getpid()))
            continue;
        std::ifstream environ(e.path() / "environ", std::ios::binary);
        const std::string env{std::istreambuf_iterator<char>(environ), {}};
        if (env.find(std::string(1, '\0') + mark + '\0') == std::string::npos &&
            env.rfind(mark + '\0', 0) != 0)
            continue;
        std::ifstream cmdline(e.path() / "cmdline", std::ios::binary);
        std::string command{std::istreambuf_iterator<char>(cmdline), {}};
        std::replace(command.begin(), command.end(), '\0', ' ');
        found.push_back(pid + ": " + command);
    }
    return found;
}

std::vector<std::string> FilesUnder(const fs::path& dir) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        files.push_back(fs::relative(e.path(), dir).string());
    return files;
}

enum class Ending { Key, DeleteWindow, Terminate };

struct LeftoverCase {
    const char* name;
    std::vector<std::string> args; // "HOST" stands for the host window's id
    bool hosted;                   // started with XSCREENSAVER_WINDOW naming the host window
    bool needsHost;
    Ending ending;
};
void PrintTo(const LeftoverCase& c, std::ostream* os) {
    *os << c.name;
}

class Leftovers : public testing::TestWithParam<LeftoverCase> {};

TEST_P(Leftovers, NoProcessAndNoFileButTheSettingsOutsideASession) {
    const LeftoverCase& c = GetParam();
    ProgramRun run(640, 480);
    std::optional<HostWindow> host;
    if (c.needsHost) {
        host.emplace(run.Server(), 320, 240, 10, 10);
        ASSERT_NE(host->Id(), 0u);
    }
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "HOST") a = std::to_string(host->Id());

    e2e::TempDir home{"bm-home"}, tmp{"bm-tmp"};
    const std::string mark = "BM_LEFTOVER_MARK=" + std::to_string(getpid()) + "-" + c.name;
    e2e::Environment env{{"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                         {"XDG_RUNTIME_DIR", std::nullopt},
                         {"XDG_CONFIG_HOME", std::nullopt},
                         {"HOME", home.Path().string()},
                         {"TMPDIR", tmp.Path().string()},
                         {"BM_LEFTOVER_MARK", mark.substr(mark.find('=') + 1)}};
    if (c.hosted) env.emplace_back("XSCREENSAVER_WINDOW", std::to_string(host->Id()));
    run.Start(args, env);

    if (c.hosted || c.needsHost) {
        ASSERT_TRUE(host->Reported("child-mapped", 20s));
    } else {
        ASSERT_NE(run.Window(), 0u);
    }
    // Long enough for a session bus to have been started, had the program asked for one.
    std::this_thread::sleep_for(1500ms);
    switch (c.ending) {
    case Ending::Key:
        run.Display().KeyTap(XK_x);
        break;
    case Ending::DeleteWindow:
        run.Display().SendDeleteWindow(run.Window());
        break;
    case Ending::Terminate:
        run.Program().Signal(SIGTERM);
        break;
    }
    ASSERT_EQ(run.Exit(), e2e::ExitStatus::ExitCode(0));

    EXPECT_EQ(ProcessesMarked(mark), std::vector<std::string>{});
    EXPECT_EQ(FilesUnder(home.Path()), std::vector<std::string>{});
    EXPECT_EQ(FilesUnder(tmp.Path()), std::vector<std::string>{});
    std::vector<std::string> beside = FilesUnder(run.SettingsPath().parent_path());
    // The program, its settings, and what the test keeps of its output.
    std::erase_if(beside, [](const std::string& f) {
        return f == "brindlemoor" || f == "brindlemoor.ini" || f.starts_with("brindlemoor.std");
    });
    EXPECT_EQ(beside, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, Leftovers,
    testing::Values(LeftoverCase{"Saver", {"/s"}, false, false, Ending::Key},
                    LeftoverCase{"HostedSaver", {"/s"}, true, true, Ending::Terminate},
                    LeftoverCase{"Preview", {"/p", "HOST"}, false, true, Ending::Terminate},
                    LeftoverCase{"PreviewOnItsOwn", {"/p"}, false, false, Ending::DeleteWindow},
                    LeftoverCase{"Dialog", {"/c"}, false, false, Ending::DeleteWindow}),
    [](const testing::TestParamInfo<LeftoverCase>& info) { return info.param.name; });

} // namespace
