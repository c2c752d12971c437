// Windows' conventions for a screen saver's windows: the saver ends when another program is
// brought to the front, and only the saver's own window keeps Windows from starting a
// screen saver (SC_SCREENSAVE); the dialog and the preview leave that to Windows.
#include "program/support.h"

#include <X11/keysym.h>

namespace winprog {
namespace {

using e2e::ExitStatus;

const std::string kTrackingOff = SettingsWith({{"MOUSE SETTINGS", "Track", "0"}});

// Another program (Notepad, say) comes to the front while the saver runs with Track off:
// the saver ends as a key would end it, and no key typed while it was in front reaches that
// program behind it.
TEST(SaverFocus, EndsWhenAnotherProgramComesToTheFront) {
    ScrRun run;
    run.WriteSettings(kTrackingOff);
    e2e::Process& other = run.StartHelper(BM_HOSTWIN_EXE, {"300", "200", "20", "40"});
    ASSERT_FALSE(WaitForHandle(other).empty());
    e2e::Process& saver = run.Start({"/s"});
    const auto window = run.WindowNamed(kSaverTitle);
    ASSERT_TRUE(window) << saver.ReadStderr();
    ASSERT_TRUE(run.WaitForFocus(*window));

    // Keys that end nothing, typed into the saver.
    for (const e2e::KeySymbol key : {XK_Left, XK_Shift_L, XK_F5})
        run.Display().KeyTap(key);
    EXPECT_FALSE(saver.WaitExit(std::chrono::milliseconds(500)).has_value());
    EXPECT_FALSE(other.WaitForLine("key ", std::chrono::milliseconds(1), true))
        << other.ReadStdout();

    EXPECT_EQ(HostAnswer(other, "front"), "front 1");
    EXPECT_EQ(saver.WaitExit(kReply), ExitStatus::ExitCode(0));
    EXPECT_EQ(run.ReadSettings(), kTrackingOff);
    // Now in front and uncovered, it gets what is typed, once the X server has given it
    // the focus: Wine hands the focus on after the saver's window has gone.
    const auto host = run.WindowNamed("bm-hostwin");
    ASSERT_TRUE(host);
    ASSERT_TRUE(run.WaitForFocus(*host));
    run.Display().KeyTap(XK_Left);
    EXPECT_TRUE(other.WaitForLine("key 37", kReply)) << other.ReadStdout(); // VK_LEFT
}

enum class Target { Saver, Dialog, Preview };

struct ScreenSaveCase {
    const char* name;
    Target target;
    bool reachesDefault;
};
void PrintTo(const ScreenSaveCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenSaveCommand : public testing::TestWithParam<ScreenSaveCase> {};

// bm-syscommand.exe sends SC_SCREENSAVE and tells whether Windows' default window procedure
// got it (which would start the screen saver).
TEST_P(ScreenSaveCommand, ReachesTheDefaultHandlingExceptOverTheSaver) {
    ScrRun run;
    run.WriteSettings(std::string(kDefaultSettings));
    e2e::Process* program = nullptr;
    std::string target;
    switch (GetParam().target) {
    case Target::Saver:
        program = &run.Start({"/s"});
        ASSERT_TRUE(run.WindowNamed(kSaverTitle)) << program->ReadStderr();
        target = kSaverTitle;
        break;
    case Target::Dialog:
        program = &run.Start({"/c"});
        ASSERT_TRUE(run.WindowNamed(kDialogTitle)) << program->ReadStderr();
        target = kDialogTitle;
        break;
    case Target::Preview: {
        e2e::Process& host = run.StartHelper(BM_HOSTWIN_EXE, {"320", "240"});
        const std::string hostWindow = WaitForHandle(host);
        ASSERT_FALSE(hostWindow.empty());
        program = &run.Start({"/p", hostWindow});
        const auto created = host.WaitForLine("child-created ", kStart, true);
        ASSERT_TRUE(created) << program->ReadStderr();
        target = created->substr(created->find(' ') + 1);
        break;
    }
    }
    e2e::Process& send = run.StartHelper(BM_SYSCOMMAND_EXE, {target});
    ASSERT_EQ(send.WaitExit(kStart), ExitStatus::ExitCode(0)) << send.ReadStderr();
    const auto lines = send.StdoutLines();
    ASSERT_EQ(lines.size(), 1u) << send.ReadStdout();
    EXPECT_TRUE(lines[0].ends_with(GetParam().reachesDefault ? " default 1" : " default 0"))
        << lines[0];
    // The preview ends on any system command; the saver and the dialog go on.
    if (GetParam().target == Target::Preview)
        EXPECT_EQ(program->WaitExit(kReply), ExitStatus::ExitCode(0));
    else
        EXPECT_FALSE(program->WaitExit(std::chrono::milliseconds(300)).has_value());
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenSaveCommand,
                         testing::Values(ScreenSaveCase{"Saver", Target::Saver, false},
                                         ScreenSaveCase{"Dialog", Target::Dialog, true},
                                         ScreenSaveCase{"Preview", Target::Preview, true}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace winprog
