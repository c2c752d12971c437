// bm-capture against a real Xvfb.
#include "support.h"

#include <algorithm>
#include <csignal>
#include <thread>

#include "raw_client.h"

namespace selftest {
namespace {

using e2e::ExitStatus;
using e2e::Process;

// Each test writes into a temporary folder of its own, which is also the tool's working folder.
class Capture : public XTestBase {
protected:
    e2e::TempDir dir{"e2e-capture"};

    // Returns while the tool is still running, so that a test can change the screen or stop the
    // process in the middle of a capture.
    std::unique_ptr<Process> RunCapture(const std::vector<std::string>& args) {
        return std::make_unique<Process>(BM_CAPTURE, args, Server().ClientEnvironment(),
                                         dir.Path());
    }

    // Grabs the screen at the moment of the call, over the test's own connection. As a reference
    // for a finished capture it holds only if the screen has not changed since.
    bm::png::Image ScreenImage() {
        return bm::png::Image(kWidth, kHeight, Connection().GrabScreen());
    }
};

TEST_F(Capture, SavesTheWholeScreenAsAPng) {
    HostWin host = StartHostWin(Server(), 200, 100, 40, 60);
    // Without this wait the capture could run before the window is on the screen.
    ASSERT_TRUE(Connection().WaitForWindowOf(host.process->Pid(), 10s));
    const std::string out = dir / "screen.png";
    auto p = RunCapture({"--out", out});
    ASSERT_EQ(p->WaitExit(30s), ExitStatus::ExitCode(0)) << p->ReadStderr();
    EXPECT_EQ(p->ReadStdout(), out + "\n");
    const auto file = ReadBytes(out);
    const bm::png::Image image = DecodeWithQt(file);
    EXPECT_EQ(image, ScreenImage());
    // The window covers columns 40 to 239 and rows 60 to 159; these are its first and last pixels.
    EXPECT_EQ(image.At(40, 60), 0x808080u);
    EXPECT_EQ(image.At(239, 159), 0x808080u);
    EXPECT_FALSE(DecodePng(file).animated);
}

TEST_F(Capture, CapturesOneWindowAndScalesDown) {
    HostWin host = StartHostWin(Server(), 120, 90, 500, 300);
    ASSERT_TRUE(Connection().WaitForWindowOf(host.process->Pid(), 10s));

    const std::string win = dir / "window.png";
    auto p = RunCapture({"--out", win, "--window", std::to_string(host.window)});
    ASSERT_EQ(p->WaitExit(30s), ExitStatus::ExitCode(0)) << p->ReadStderr();
    EXPECT_EQ(DecodeWithQt(ReadBytes(win)), bm::png::Image(120, 90, 0x808080));

    // A window reaching past the screen edge is cut to what is on screen.
    HostWin wide = StartHostWin(Server(), 300, 50, 400, 0);
    ASSERT_TRUE(Connection().WaitForWindowOf(wide.process->Pid(), 10s));
    const std::string cut = dir / "cut.png";
    p = RunCapture({"--out", cut, "--window", std::to_string(wide.window)});
    ASSERT_EQ(p->WaitExit(30s), ExitStatus::ExitCode(0)) << p->ReadStderr();
    // From column 400 a screen 640 wide has room for 240 of the window's 300 columns.
    EXPECT_EQ(DecodeWithQt(ReadBytes(cut)), bm::png::Image(240, 50, 0x808080));

    const std::string small = dir / "small.png";
    p = RunCapture({"--out", small, "--scale-down", "4"});
    ASSERT_EQ(p->WaitExit(30s), ExitStatus::ExitCode(0)) << p->ReadStderr();
    // Both windows are still up and nothing moves, so a grab taken after the capture shows the
    // same scene.
    EXPECT_EQ(DecodeWithQt(ReadBytes(small)), bm::png::ScaleDown(ScreenImage(), 4));
}

TEST_F(Capture, WritesAnAnimationWhoseFramesShowTheScreenChanging) {
    HostWin host = StartHostWin(Server(), 200, 100, 40, 60);
    ASSERT_TRUE(Connection().WaitForWindowOf(host.process->Pid(), 10s));
    // Taken before the capture starts and at its scale, so that frames can be compared with it
    // directly.
    const bm::png::Image before = bm::png::ScaleDown(ScreenImage(), 2);

    const std::string out = dir / "anim.png";
    constexpr int kFrames = 60;
    auto p = RunCapture({"--out", out, "--frames", std::to_string(kFrames), "--interval-ms", "50",
                         "--scale-down", "2", "--progress"});
    // Change the screen once the first frame is taken, while the capture runs (it takes
    // three seconds).
    ASSERT_TRUE(p->WaitForStderrLine(
        [](const std::string& l) { return l == "bm-capture: frame 1/60"; }, 30s))
        << p->ReadStderr();
    ASSERT_TRUE(host.process->WriteStdin("destroy\n"));
    // The window has to be gone before the second reference picture is grabbed.
    ASSERT_TRUE(host.process->WaitForLine("destroyed", 10s));
    EXPECT_TRUE(p->Running()) << "the capture ended before the screen changed";
    const bm::png::Image after = bm::png::ScaleDown(ScreenImage(), 2);
    // If the two pictures were the same, the frame checks below could not tell the order.
    ASSERT_NE(before, after);
    ASSERT_EQ(p->WaitExit(60s), ExitStatus::ExitCode(0)) << p->ReadStderr();

    const auto file = ReadBytes(out);
    const DecodedPng png = DecodePng(file); // CRCs, order, sequence numbers, frame count
    ASSERT_TRUE(png.animated);
    EXPECT_EQ(png.numFrames, static_cast<std::uint32_t>(kFrames));
    // In an animated PNG, 0 plays means that it repeats without end.
    EXPECT_EQ(png.numPlays, 0u);
    EXPECT_EQ(png.width, kWidth / 2);
    EXPECT_EQ(png.height, kHeight / 2);
    ASSERT_EQ(png.frames.size(), static_cast<std::size_t>(kFrames));
    EXPECT_TRUE(png.frames[0].isDefaultImage);
    EXPECT_EQ(DecodeWithQt(file), png.frames[0].canvas); // Qt shows the first frame

    // Every frame shows the screen before or after the change, in that order, and the
    // frame where it changed holds only the window's area.
    bool changed = false;
    for (int i = 0; i < kFrames; ++i) {
        const ApngFrame& f = png.frames[static_cast<std::size_t>(i)];
        // The first frame equal to the later picture marks the change; from then on every frame
        // has to match that picture.
        if (!changed && f.canvas == after) {
            changed = true;
            ASSERT_GT(i, 0) << "the first frame was taken after the change";
            // The window's 200 x 100 at (40, 60), halved by the scale.
            EXPECT_EQ(f.region, (bm::png::Rect{20, 30, 100, 50})) << "frame " << i;
        } else if (i > 0) {
            EXPECT_EQ(f.canvas, changed ? after : before) << "frame " << i;
            // A frame of an animated PNG cannot be empty, so one without changes still carries a
            // single pixel. Frame 0 is left out, since it has no earlier frame to differ from.
            EXPECT_EQ(f.region, (bm::png::Rect{0, 0, 1, 1})) << "frame " << i;
        }
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(png.frames.back().canvas, after);
}

// A denominator of 0 stands for hundredths of a second in an animated PNG, so 5/0 gives 50 ms. The
// division rounds down: 1/30 gives 33 ms.
unsigned DelayMs(const ApngFrame& f) {
    return f.delayDen ? f.delayNum * 1000 / f.delayDen : f.delayNum * 10;
}

TEST_F(Capture, StampsEachFrameWithTheTimeThatReallyPassed) {
    const std::string out = dir / "late.png";
    constexpr int kFrames = 12;
    auto p = RunCapture(
        {"--out", out, "--frames", std::to_string(kFrames), "--interval-ms", "50", "--progress"});
    // Held up for 600 ms after its fourth frame, as a busy machine may hold it: the
    // frame then on screen stays there that long, and the animation has to say so.
    ASSERT_TRUE(p->WaitForStderrLine(
        [](const std::string& l) { return l == "bm-capture: frame 4/12"; }, 30s))
        << p->ReadStderr();
    // SIGSTOP cannot be caught, so the tool stands still wherever it is until SIGCONT.
    ASSERT_TRUE(p->Signal(SIGSTOP));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(p->Signal(SIGCONT));
    ASSERT_EQ(p->WaitExit(60s), ExitStatus::ExitCode(0)) << p->ReadStderr();

    const DecodedPng png = DecodePng(ReadBytes(out));
    ASSERT_EQ(png.frames.size(), static_cast<std::size_t>(kFrames));
    unsigned longest = 0, total = 0;
    // Leaves out the last frame, whose delay measures no passing time and is checked separately.
    for (int i = 0; i + 1 < kFrames; ++i) {
        const unsigned delay = DelayMs(png.frames[static_cast<std::size_t>(i)]);
        // Frames caught up after the hold-up follow each other closely, yet none may have a delay
        // of zero.
        EXPECT_GE(delay, 1u) << "frame " << i;
        longest = std::max(longest, delay);
        total += delay;
    }
    // Leaves 50 ms of slack below the hold-up.
    EXPECT_GE(longest, 550u);
    // From the first frame to the last, at least three intervals and the hold-up passed
    // (each delay rounded down to the millisecond); the frames due meanwhile come at once.
    EXPECT_GE(total, 3 * 50u + 600u - kFrames);
    EXPECT_EQ(DelayMs(png.frames.back()), 50u); // nothing follows it: the interval
}

// The grey of bm-hostwin is the same in all channels and would not show two of them swapped, so
// the window here comes from a client with a background of its own.
TEST_F(Capture, KeepsEveryBitOfEveryChannel) {
    RawClient client(Server().Name());
    const ::Window w = client.Create(client.Root(), 64, 32, 30, 20);
    XMapWindow(client.Get(), w);
    client.Sync();
    // The window is mapped over one connection and watched over another, so the test waits until
    // it is really viewable.
    ASSERT_TRUE(Connection().WaitFor([&] { return Connection().Viewable(w); }, 10s));
    const std::string out = dir / "colour.png";
    auto p = RunCapture({"--out", out, "--window", std::to_string(w)});
    ASSERT_EQ(p->WaitExit(30s), ExitStatus::ExitCode(0)) << p->ReadStderr();
    EXPECT_EQ(DecodeWithQt(ReadBytes(out)), bm::png::Image(30, 20, RawClient::kBackground));
}

TEST_F(Capture, FailsClearlyWithoutADisplay) {
    const std::string out = dir / "none.png";
    // Started directly, because RunCapture would pass on the server's environment and with it a
    // display.
    Process p(BM_CAPTURE, {"--out", out}, {{"DISPLAY", std::nullopt}}, dir.Path());
    ASSERT_EQ(p.WaitExit(30s), ExitStatus::ExitCode(1));
    EXPECT_NE(p.ReadStderr().find("DISPLAY"), std::string::npos) << p.ReadStderr();
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Capture, FailsClearlyWhenItCannotWrite) {
    // The folder does not exist, so opening the file fails whatever rights the test runs with.
    auto p = RunCapture({"--out", "/nonexistent-dir/x.png"});
    ASSERT_EQ(p->WaitExit(30s), ExitStatus::ExitCode(1));
    EXPECT_NE(p->ReadStderr().find("cannot write /nonexistent-dir/x.png"), std::string::npos)
        << p->ReadStderr();
    // The path is printed only for a file that was written, so a failure leaves stdout empty.
    EXPECT_EQ(p->ReadStdout(), "");
}

TEST_F(Capture, FailsClearlyForAWindowThatDoesNotExist) {
    const std::string out = dir / "gone.png";
    // The number is given in hexadecimal here, in decimal elsewhere; the message checked below
    // shows that it was the window that was not found, not the argument that was refused.
    auto p = RunCapture({"--out", out, "--window", "0x7fffff"});
    ASSERT_EQ(p->WaitExit(30s), ExitStatus::ExitCode(1));
    EXPECT_NE(p->ReadStderr().find("no window"), std::string::npos) << p->ReadStderr();
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Capture, RejectsBadCommandLines) {
    const std::string out = dir / "x.png";
    // Covers no arguments, a missing --out, zero, negative and non-numeric values, an interval
    // without frames, an unknown option and an option without its value.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--frames", "3"},
        {"--out", out, "--frames", "0"},
        {"--out", out, "--frames", "three"},
        {"--out", out, "--scale-down", "0"},
        {"--out", out, "--interval-ms", "50"},
        {"--out", out, "--frames", "2", "--interval-ms", "-5"},
        {"--out", out, "--colour"},
        {"--out"},
    };
    for (const auto& args : bad) {
        auto p = RunCapture(args);
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        EXPECT_EQ(p->WaitExit(30s), ExitStatus::ExitCode(1)) << joined;
        EXPECT_NE(p->ReadStderr().find("usage:"), std::string::npos) << joined;
    }
    // The cases that name a file share this path, so one check after the loop covers them all.
    EXPECT_FALSE(std::filesystem::exists(out));
    auto help = RunCapture({"--help"});
    // Help that was asked for goes to stdout with code 0, while the usage text after an error goes
    // to stderr with code 1.
    EXPECT_EQ(help->WaitExit(30s), ExitStatus::ExitCode(0));
    EXPECT_NE(help->ReadStdout().find("--scale-down"), std::string::npos);
}

} // namespace
} // namespace selftest
