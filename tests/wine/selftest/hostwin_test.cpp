// Tests of bm-hostwin.exe, the preview's host, under Wine on a private Xvfb, with
// bm-childwin.exe standing in for the preview.
#include "support.h"

namespace winetest {
namespace {

using e2e::ExitStatus;

class HostWindow : public testing::Test {
protected:
    e2e::Xvfb xvfb_{kScreenWidth, kScreenHeight};
    e2e::Display display_{xvfb_.Name()};
    WinePrograms wine_{xvfb_.ClientEnvironment()};

    e2e::Process& Host() { return *host_; }
    // Starts bm-hostwin.exe and returns the window handle it prints.
    std::string StartHost(const std::vector<std::string>& args) {
        host_ = &wine_.Start(BM_HOSTWIN_EXE, args);
        const auto line = host_->WaitForLine(IsNumber, kStart);
        if (!line) ADD_FAILURE() << "no window: " << host_->ReadStderr();
        return line.value_or("");
    }
    bool HostSays(const std::string& line, bool prefix = false) {
        return host_->WaitForLine(line, kReply, prefix).has_value();
    }
    // Starts bm-childwin.exe in the host's window and returns the handle it prints.
    std::string StartChild(const std::string& host) {
        child_ = &wine_.Start(BM_CHILDWIN_EXE, {host});
        const auto line = child_->WaitForLine(IsNumber, kStart);
        if (!line) ADD_FAILURE() << "no child window: " << child_->ReadStderr();
        return line.value_or("");
    }
    e2e::Process& Child() { return *child_; }

private:
    e2e::Process* host_ = nullptr;
    e2e::Process* child_ = nullptr;
};

TEST_F(HostWindow, IsGreyOverExactlyTheClientAreaAsked) {
    const std::string hwnd = StartHost({"200", "100", "30", "40"});
    ASSERT_FALSE(hwnd.empty());
    const auto window = display_.WaitForWindowOf(Host().Pid(), kStart);
    ASSERT_TRUE(window);
    EXPECT_EQ(display_.WindowName(*window), "bm-hostwin");
    ASSERT_TRUE(display_.WaitFor([&] { return display_.Pixel(129, 89) == 0x808080; }, kReply));
    const auto client = display_.Grab(30, 40, 200, 100);
    EXPECT_TRUE(std::all_of(client.begin(), client.end(), [](auto p) { return p == 0x808080; }));
    // Wine draws the frame around it (there is no window manager): not the window's grey.
    EXPECT_NE(display_.Pixel(29, 90), 0x808080u);
    EXPECT_NE(display_.Pixel(230, 90), 0x808080u);
    EXPECT_NE(display_.Pixel(130, 140), 0x808080u);
}

// Holds only while the tests' Xvfb servers are of the size the fixture gave Wine's server.
TEST_F(HostWindow, SeesTheScreenOfItsDisplay) {
    ASSERT_FALSE(StartHost({"100", "80"}).empty());
    ASSERT_TRUE(Host().WriteStdin("screen\n"));
    EXPECT_TRUE(
        HostSays("screen " + std::to_string(kScreenWidth) + " " + std::to_string(kScreenHeight)));
}

// What a window manager's close box sends reaches the window as WM_CLOSE, even with none.
TEST_F(HostWindow, HearsTheCloseRequestOfTheXServer) {
    ASSERT_FALSE(StartHost({"100", "80"}).empty());
    const auto window = display_.WaitForWindowOf(Host().Pid(), kStart);
    ASSERT_TRUE(window);
    display_.SendDeleteWindow(*window);
    EXPECT_TRUE(HostSays("close-request"));
    ASSERT_TRUE(Host().WriteStdin("child\n"));
    EXPECT_TRUE(HostSays("no-child"));
    EXPECT_TRUE(display_.Viewable(*window));
}

TEST_F(HostWindow, DrivesAChildWindowOfAnotherProgram) {
    const std::string host = StartHost({"200", "100"});
    ASSERT_FALSE(host.empty());
    const std::string child = StartChild(host);
    ASSERT_FALSE(child.empty());
    EXPECT_TRUE(HostSays("child-created " + child));

    ASSERT_TRUE(Host().WriteStdin("child\n"));
    EXPECT_TRUE(HostSays("child " + child + " parent " + host +
                         " style 0x50000000 ws-child 1 client 200 100"));

    ASSERT_TRUE(Host().WriteStdin("syscommand\n"));
    EXPECT_TRUE(HostSays("syscommand " + child + " 0"));
    EXPECT_TRUE(Child().WaitForLine("syscommand 0xf140", kReply)); // SC_SCREENSAVE

    ASSERT_TRUE(Host().WriteStdin("close\n"));
    EXPECT_TRUE(HostSays("close " + child));
    EXPECT_TRUE(Child().WaitForLine("destroyed", kReply));
    EXPECT_EQ(Child().WaitExit(kReply), ExitStatus::ExitCode(0));
    EXPECT_TRUE(HostSays("child-destroyed " + child));

    ASSERT_TRUE(Host().WriteStdin("child\n"));
    EXPECT_TRUE(HostSays("no-child"));
}

// How a preview's host can go away: by destroying its window, or by ending without doing
// so, in which case Wine takes the child window with it without a WM_DESTROY.
struct Ending {
    const char* name;
    const char* command;
    const char* hostSays;
    bool hostEnds;
    const char* childSays;
};
void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

class HostEnding : public HostWindow, public testing::WithParamInterface<Ending> {};

TEST_P(HostEnding, TakesTheChildWindowAway) {
    const Ending& e = GetParam();
    const std::string host = StartHost({"160", "120"});
    ASSERT_FALSE(host.empty());
    const auto window = display_.WaitForWindowOf(Host().Pid(), kStart);
    ASSERT_TRUE(window);
    ASSERT_FALSE(StartChild(host).empty());
    ASSERT_TRUE(HostSays("child-created", true));

    ASSERT_TRUE(Host().WriteStdin(std::string(e.command) + "\n"));
    EXPECT_TRUE(HostSays(e.hostSays));
    EXPECT_TRUE(Child().WaitForLine(e.childSays, kReply)) << Child().ReadStdout();
    EXPECT_EQ(Child().WaitExit(kReply), ExitStatus::ExitCode(0));
    EXPECT_EQ(Child().StdoutLines().size(), 2u) << Child().ReadStdout(); // its handle, that line
    EXPECT_TRUE(display_.WaitFor([&] { return !display_.Exists(*window); }, kReply));
    if (e.hostEnds)
        EXPECT_EQ(Host().WaitExit(kReply), ExitStatus::ExitCode(0));
    else
        EXPECT_TRUE(Host().Running());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HostEnding,
    testing::Values(Ending{"Destroy", "destroy", "destroyed", false, "destroyed"},
                    Ending{"Exit", "exit", "exiting", true, "parent-gone own-window 0"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace winetest
