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

class Capture : public XTestBase {
protected:
    e2e::TempDir dir{"e2e-capture"};

    std::unique_ptr<Process> capture(const std::vector<std::string>& args) {
        return std::make_unique<Process>(BM_CAPTURE, args, xvfb().environment(), dir.path());
    }

    bm::png::Image screen() { return bm::png::Image(kWidth, kHeight, display().grabScreen()); }
};

TEST_F(Capture, SavesTheWholeScreenAsAPng) {
    HostWin host = startHostWin(xvfb(), 200, 100, 40, 60);
    ASSERT_TRUE(display().waitForWindowOf(host.process->pid(), 10s));
    const std::string out = dir / "screen.png";
    auto p = capture({"--out", out});
    ASSERT_EQ(p->waitExit(30s), ExitStatus::exitCode(0)) << p->readStderr();
    EXPECT_EQ(p->readStdout(), out + "\n");
    const auto file = readBytes(out);
    const bm::png::Image image = decodeWithQt(file);
    EXPECT_EQ(image, screen());
    EXPECT_EQ(image.At(40, 60), 0x808080u);
    EXPECT_EQ(image.At(239, 159), 0x808080u);
    EXPECT_FALSE(decodePng(file).animated);
}

TEST_F(Capture, CapturesOneWindowAndScalesDown) {
    HostWin host = startHostWin(xvfb(), 120, 90, 500, 300);
    ASSERT_TRUE(display().waitForWindowOf(host.process->pid(), 10s));

    const std::string win = dir / "window.png";
    auto p = capture({"--out", win, "--window", std::to_string(host.window)});
    ASSERT_EQ(p->waitExit(30s), ExitStatus::exitCode(0)) << p->readStderr();
    EXPECT_EQ(decodeWithQt(readBytes(win)), bm::png::Image(120, 90, 0x808080));

    // A window reaching past the screen edge is cut to what is on screen.
    HostWin wide = startHostWin(xvfb(), 300, 50, 400, 0);
    ASSERT_TRUE(display().waitForWindowOf(wide.process->pid(), 10s));
    const std::string cut = dir / "cut.png";
    p = capture({"--out", cut, "--window", std::to_string(wide.window)});
    ASSERT_EQ(p->waitExit(30s), ExitStatus::exitCode(0)) << p->readStderr();
    EXPECT_EQ(decodeWithQt(readBytes(cut)), bm::png::Image(240, 50, 0x808080));

    const std::string small = dir / "small.png";
    p = capture({"--out", small, "--scale-down", "4"});
    ASSERT_EQ(p->waitExit(30s), ExitStatus::exitCode(0)) << p->readStderr();
    EXPECT_EQ(decodeWithQt(readBytes(small)), bm::png::ScaleDown(screen(), 4));
}

TEST_F(Capture, WritesAnAnimationWhoseFramesShowTheScreenChanging) {
    HostWin host = startHostWin(xvfb(), 200, 100, 40, 60);
    ASSERT_TRUE(display().waitForWindowOf(host.process->pid(), 10s));
    const bm::png::Image before = bm::png::ScaleDown(screen(), 2);

    const std::string out = dir / "anim.png";
    constexpr int kFrames = 60;
    auto p = capture({"--out", out, "--frames", std::to_string(kFrames), "--interval-ms", "50",
                      "--scale-down", "2", "--progress"});
    // Change the screen once the first frame is taken, while the capture runs (it takes
    // three seconds).
    ASSERT_TRUE(p->waitForStderrLine(
        [](const std::string& l) { return l == "bm-capture: frame 1/60"; }, 30s))
        << p->readStderr();
    ASSERT_TRUE(host.process->writeStdin("destroy\n"));
    ASSERT_TRUE(host.process->waitForLine("destroyed", 10s));
    EXPECT_TRUE(p->running()) << "the capture ended before the screen changed";
    const bm::png::Image after = bm::png::ScaleDown(screen(), 2);
    ASSERT_NE(before, after);
    ASSERT_EQ(p->waitExit(60s), ExitStatus::exitCode(0)) << p->readStderr();

    const auto file = readBytes(out);
    const DecodedPng png = decodePng(file); // CRCs, order, sequence numbers, frame count
    ASSERT_TRUE(png.animated);
    EXPECT_EQ(png.numFrames, static_cast<std::uint32_t>(kFrames));
    EXPECT_EQ(png.numPlays, 0u);
    EXPECT_EQ(png.width, kWidth / 2);
    EXPECT_EQ(png.height, kHeight / 2);
    ASSERT_EQ(png.frames.size(), static_cast<std::size_t>(kFrames));
    EXPECT_TRUE(png.frames[0].isDefaultImage);
    EXPECT_EQ(decodeWithQt(file), png.frames[0].canvas); // Qt shows the first frame

    // Every frame shows the screen before or after the change, in that order, and the
    // frame where it changed holds only the window's area.
    bool changed = false;
    for (int i = 0; i < kFrames; ++i) {
        const ApngFrame& f = png.frames[static_cast<std::size_t>(i)];
        if (!changed && f.canvas == after) {
            changed = true;
            ASSERT_GT(i, 0) << "the first frame was taken after the change";
            EXPECT_EQ(f.region, (bm::png::Rect{20, 30, 100, 50})) << "frame " << i;
        } else if (i > 0) {
            EXPECT_EQ(f.canvas, changed ? after : before) << "frame " << i;
            EXPECT_EQ(f.region, (bm::png::Rect{0, 0, 1, 1})) << "frame " << i;
        }
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(png.frames.back().canvas, after);
}

unsigned DelayMs(const ApngFrame& f) {
    return f.delayDen ? f.delayNum * 1000 / f.delayDen : f.delayNum * 10;
}

TEST_F(Capture, StampsEachFrameWithTheTimeThatReallyPassed) {
    const std::string out = dir / "late.png";
    constexpr int kFrames = 12;
    auto p = capture(
        {"--out", out, "--frames", std::to_string(kFrames), "--interval-ms", "50", "--progress"});
    // Held up for 600 ms after its fourth frame, as a busy machine may hold it: the
    // frame then on screen stays there that long, and the animation has to say so.
    ASSERT_TRUE(p->waitForStderrLine(
        [](const std::string& l) { return l == "bm-capture: frame 4/12"; }, 30s))
        << p->readStderr();
    ASSERT_TRUE(p->signal(SIGSTOP));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(p->signal(SIGCONT));
    ASSERT_EQ(p->waitExit(60s), ExitStatus::exitCode(0)) << p->readStderr();

    const DecodedPng png = decodePng(readBytes(out));
    ASSERT_EQ(png.frames.size(), static_cast<std::size_t>(kFrames));
    unsigned longest = 0, total = 0;
    for (int i = 0; i + 1 < kFrames; ++i) {
        const unsigned delay = DelayMs(png.frames[static_cast<std::size_t>(i)]);
        EXPECT_GE(delay, 1u) << "frame " << i;
        longest = std::max(longest, delay);
        total += delay;
    }
    EXPECT_GE(longest, 550u);
    // From the first frame to the last, at least three intervals and the hold-up passed
    // (each delay rounded down to the millisecond); the frames due meanwhile come at once.
    EXPECT_GE(total, 3 * 50u + 600u - kFrames);
    EXPECT_EQ(DelayMs(png.frames.back()), 50u); // nothing follows it: the interval
}

TEST_F(Capture, KeepsEveryBitOfEveryChannel) {
    RawClient client(xvfb().display());
    const ::Window w = client.create(client.root(), 64, 32, 30, 20);
    XMapWindow(client.get(), w);
    client.sync();
    ASSERT_TRUE(display().waitFor([&] { return display().isViewable(w); }, 10s));
    const std::string out = dir / "colour.png";
    auto p = capture({"--out", out, "--window", std::to_string(w)});
    ASSERT_EQ(p->waitExit(30s), ExitStatus::exitCode(0)) << p->readStderr();
    EXPECT_EQ(decodeWithQt(readBytes(out)), bm::png::Image(30, 20, RawClient::kBackground));
}

TEST_F(Capture, FailsClearlyWithoutADisplay) {
    const std::string out = dir / "none.png";
    Process p(BM_CAPTURE, {"--out", out}, {{"DISPLAY", std::nullopt}}, dir.path());
    ASSERT_EQ(p.waitExit(30s), ExitStatus::exitCode(1));
    EXPECT_NE(p.readStderr().find("DISPLAY"), std::string::npos) << p.readStderr();
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Capture, FailsClearlyWhenItCannotWrite) {
    auto p = capture({"--out", "/nonexistent-dir/x.png"});
    ASSERT_EQ(p->waitExit(30s), ExitStatus::exitCode(1));
    EXPECT_NE(p->readStderr().find("cannot write /nonexistent-dir/x.png"), std::string::npos)
        << p->readStderr();
    EXPECT_EQ(p->readStdout(), "");
}

TEST_F(Capture, FailsClearlyForAWindowThatDoesNotExist) {
    const std::string out = dir / "gone.png";
    auto p = capture({"--out", out, "--window", "0x7fffff"});
    ASSERT_EQ(p->waitExit(30s), ExitStatus::exitCode(1));
    EXPECT_NE(p->readStderr().find("no window"), std::string::npos) << p->readStderr();
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Capture, RejectsBadCommandLines) {
    const std::string out = dir / "x.png";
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
        auto p = capture(args);
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        EXPECT_EQ(p->waitExit(30s), ExitStatus::exitCode(1)) << joined;
        EXPECT_NE(p->readStderr().find("usage:"), std::string::npos) << joined;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    auto help = capture({"--help"});
    EXPECT_EQ(help->waitExit(30s), ExitStatus::exitCode(0));
    EXPECT_NE(help->readStdout().find("--scale-down"), std::string::npos);
}

} // namespace
} // namespace selftest
