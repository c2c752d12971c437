// The preview under Wine: brindlemoor.scr /p <HWND> inside a window of bm-hostwin.exe, the
// stand-in for the display settings' preview area. Wine draws nothing of a child window of
// another program, so the preview is tested by where it is and how it ends.
#include "program/support.h"

namespace winprog {
namespace {

using e2e::ExitStatus;

// How a preview's host can end it: a close request, a system command, destroying its
// window, or ending without doing so (Windows then takes the child window with it,
// silently).
struct Ending {
    const char* name;
    const char* command;
    const char* hostSays; // what bm-hostwin answers, or starts its answer with
};
void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

class PreviewEnding : public testing::TestWithParam<Ending> {};

// What the host says of its child once that is shown: the preview is made at its own size
// first, and then fills the host.
bool HostSeesChild(e2e::Process& host, const std::string& description) {
    return e2e::WaitFor(
        [&] {
            const std::size_t before = host.StdoutLines().size();
            if (!host.WriteStdin("child\n")) return false;
            std::string answer;
            e2e::WaitFor(
                [&] {
                    const auto lines = host.StdoutLines();
                    if (lines.size() > before) answer = lines.back();
                    return !answer.empty();
                },
                kReply);
            return answer == description;
        },
        kReply, 100ms);
}

TEST_P(PreviewEnding, FillsTheHostAsItsChildUntilTheHostEndsIt) {
    ScrRun run;
    e2e::Process& host = run.StartHelper(BM_HOSTWIN_EXE, {"320", "240"});
    const std::string hostWindow = WaitForHandle(host);
    ASSERT_FALSE(hostWindow.empty());
    e2e::Process& preview = run.Start({"/p", hostWindow});
    const auto created = host.WaitForLine("child-created ", kStart, true);
    ASSERT_TRUE(created) << preview.ReadStderr();
    const std::string child = created->substr(created->find(' ') + 1);

    // WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
    EXPECT_TRUE(HostSeesChild(host, "child " + child + " parent " + hostWindow +
                                        " style 0x56000000 ws-child 1 client 320 240"))
        << host.ReadStdout();
    EXPECT_FALSE(preview.WaitExit(300ms).has_value());

    ASSERT_TRUE(host.WriteStdin(std::string(GetParam().command) + "\n"));
    EXPECT_TRUE(host.WaitForLine(GetParam().hostSays, kReply, true)) << host.ReadStdout();
    EXPECT_EQ(preview.WaitExit(kReply), ExitStatus::ExitCode(0));
}

INSTANTIATE_TEST_SUITE_P(Endings, PreviewEnding,
                         testing::Values(Ending{"CloseRequest", "close", "close "},
                                         Ending{"SystemCommand", "syscommand", "syscommand "},
                                         Ending{"HostWindowDestroyed", "destroy", "destroyed"},
                                         Ending{"HostProgramEnded", "exit", "exiting"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace winprog
