// The Display settings open the dialog with "/c:<their window>": that window owns the
// dialog, which opens over it, and takes no input until the dialog closes, however it
// closes. bm-hostwin.exe plays that window.
#include "program/support.h"

#include <X11/keysym.h>

#include <cstdio>

namespace winprog {
namespace {

using e2e::ExitStatus;

enum class Closing { Ok, Cancel, CloseBox };

struct OwnerCase {
    const char* name;
    bool handleAsAWord; // "/c <hwnd>" rather than "/c:<hwnd>"
    Closing closing;
};
void PrintTo(const OwnerCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogOwner : public testing::TestWithParam<OwnerCase> {
protected:
    void SetUp() override {
        run_.WriteSettings(std::string(kDefaultSettings));
        host_ = &run_.StartHelper(BM_HOSTWIN_EXE, {"400", "300", "250", "200"});
        hostWindow_ = WaitForHandle(*host_);
        ASSERT_FALSE(hostWindow_.empty());
    }
    // Clicks the middle of a rectangle of the dialog's client area.
    void Click(const Inspection& seen, const e2e::Rect& r) {
        run_.Display().MovePointer(seen.client.x + r.x + r.width / 2,
                                   seen.client.y + r.y + r.height / 2);
        run_.Display().Click(1);
    }

    ScrRun run_;
    e2e::Process* host_ = nullptr;
    std::string hostWindow_;
};

TEST_P(DialogOwner, IsTheHostsOwnedWindowOverItAndTheHostWaitsForItToClose) {
    EXPECT_EQ(HostAnswer(*host_, "enabled"), "enabled 1");
    const std::vector<std::string> args = GetParam().handleAsAWord
                                              ? std::vector<std::string>{"/c", hostWindow_}
                                              : std::vector<std::string>{"/c:" + hostWindow_};
    e2e::Process& dialog = run_.Start(args);
    const auto window = run_.WindowNamed(kDialogTitle);
    ASSERT_TRUE(window) << dialog.ReadStderr();
    ASSERT_TRUE(run_.WaitForFocus(*window));
    const auto seen = run_.Inspect(kDialogTitle);
    ASSERT_TRUE(seen);

    EXPECT_EQ(HostAnswer(*host_, "owned"), "owned " + seen->window);
    EXPECT_EQ(HostAnswer(*host_, "enabled"), "enabled 0");
    // Its client area over the middle of the host's window.
    int left = 0, top = 0, right = 0, bottom = 0;
    const std::string frame = HostAnswer(*host_, "frame");
    ASSERT_EQ(std::sscanf(frame.c_str(), "frame %d %d %d %d", &left, &top, &right, &bottom), 4)
        << frame;
    EXPECT_NEAR(seen->client.x + seen->client.width / 2.0, (left + right) / 2.0, 1.0);
    EXPECT_NEAR(seen->client.y + seen->client.height / 2.0, (top + bottom) / 2.0, 1.0);
    // A click on the host reaches nothing while the dialog is open.
    run_.Display().MovePointer((left + right) / 2, bottom - 10);
    run_.Display().Click(1);
    run_.Display().KeyTap(XK_Left);
    EXPECT_FALSE(host_->WaitForLine("key ", std::chrono::milliseconds(300), true));

    switch (GetParam().closing) {
    case Closing::Ok:
        Click(*seen, seen->Find("Button", "OK", kDialogTitle)->rect);
        break;
    case Closing::Cancel:
        Click(*seen, seen->Find("Button", "Cancel", kDialogTitle)->rect);
        break;
    case Closing::CloseBox: {
        // Wine draws the frame itself: the close box is the caption's last button, at
        // its right end, a square as high as the caption.
        const auto outer = run_.Display().Geometry(*window);
        ASSERT_TRUE(outer);
        const int caption = seen->client.y - outer->y;
        run_.Display().MovePointer(outer->x + outer->width - caption / 2 - 2,
                                   outer->y + caption / 2);
        run_.Display().Click(1);
        break;
    }
    }
    EXPECT_EQ(dialog.WaitExit(kReply), ExitStatus::ExitCode(0));
    EXPECT_EQ(HostAnswer(*host_, "enabled"), "enabled 1");
    EXPECT_EQ(HostAnswer(*host_, "owned"), "owned none");
}

INSTANTIATE_TEST_SUITE_P(Closings, DialogOwner,
                         testing::Values(OwnerCase{"Ok", false, Closing::Ok},
                                         OwnerCase{"Cancel", false, Closing::Cancel},
                                         OwnerCase{"CloseBox", false, Closing::CloseBox},
                                         OwnerCase{"HandleAsAWordThenOk", true, Closing::Ok}),
                         [](const auto& info) { return info.param.name; });

// A handle that names no window is no owner: the dialog is a window of its own in the
// middle of the screen, and no window of anyone is held.
TEST(DialogOwnerGone, IsNoOwner) {
    ScrRun run;
    run.WriteSettings(std::string(kDefaultSettings));
    e2e::Process& host = run.StartHelper(BM_HOSTWIN_EXE, {"400", "300", "250", "200"});
    ASSERT_FALSE(WaitForHandle(host).empty());
    // Handles below 0x20 name no window, under Wine as on Windows.
    e2e::Process& dialog = run.Start({"/c:17"});
    ASSERT_TRUE(run.WindowNamed(kDialogTitle)) << dialog.ReadStderr();
    const auto seen = run.Inspect(kDialogTitle);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->client,
              (e2e::Rect{(kScreenWidth - 373) / 2, (kScreenHeight - 252) / 2, 373, 252}));
    EXPECT_EQ(HostAnswer(host, "enabled"), "enabled 1");
    EXPECT_EQ(HostAnswer(host, "owned"), "owned none");
}

} // namespace
} // namespace winprog
