// The saver under Wine: brindlemoor.scr /s covers the screen and ends as the framework says.
#include "program/support.h"

#include <X11/keysym.h>

#include <algorithm>

namespace winprog {
namespace {

using e2e::ExitStatus;

const std::string kTracking = SettingsWith({{"MOUSE SETTINGS", "Sensitivity", "5"}});

// The saver, the pointer put at (300, 200) first, and its window once it has the keyboard.
class Saver : public testing::Test {
protected:
    void SetUp() override {
        run_.WriteSettings(kTracking);
        run_.Display().MovePointer(300, 200);
        saver_ = &run_.Start({"/s"});
        const auto window = run_.WindowNamed(kSaverTitle);
        ASSERT_TRUE(window) << saver_->ReadStderr();
        window_ = *window;
        ASSERT_TRUE(run_.WaitForFocus(window_));
    }
    bool Running() { return !saver_->WaitExit(400ms).has_value(); }

    ScrRun run_;
    e2e::Process* saver_ = nullptr;
    e2e::WindowId window_ = 0;
};

// White pixels outside the logo (found by its white frame) and the picture: the band's
// name, drawn in white wherever it jumped to.
int WhiteOutsideLogoAndPicture(const std::vector<std::uint32_t>& px, int w, int h,
                               const e2e::Rect& picture) {
    e2e::Rect logo{-1, -1, 693, 106};
    for (int y = 0; y < h && logo.y < 0; ++y) {
        int run = 0;
        for (int x = 0; x < w; ++x) {
            run = px[static_cast<std::size_t>(y) * w + x] == 0xFFFFFF ? run + 1 : 0;
            if (run == 690) {
                logo.x = x - 689;
                logo.y = y;
                break;
            }
        }
    }
    const auto inside = [](const e2e::Rect& r, int x, int y) {
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    };
    int white = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            white += px[static_cast<std::size_t>(y) * w + x] == 0xFFFFFF && !inside(logo, x, y) &&
                     !inside(picture, x, y);
    return white;
}

TEST_F(Saver, CoversTheScreenHidesThePointerAndShowsLogoAndPicture) {
    e2e::Display& d = run_.Display();
    const int w = kScreenWidth, h = kScreenHeight;
    EXPECT_EQ(d.Geometry(window_), (e2e::Rect{0, 0, w, h}));
    EXPECT_TRUE(d.WaitFor([&] { return d.CursorIsHidden(); }, kReply));

    // The picture in the middle: a grey photograph with some red in it.
    const int left = w / 2 - 345, top = h / 2 - 86;
    std::vector<std::uint32_t> screen;
    int grey = 0, red = 0;
    const int total = 691 * 173;
    const bool shown = d.WaitFor(
        [&] {
            screen = d.GrabScreen();
            grey = red = 0;
            for (int y = top; y < top + 173; ++y)
                for (int x = left; x < left + 691; ++x) {
                    const std::uint32_t c = screen[static_cast<std::size_t>(y) * w + x];
                    const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
                    grey += std::abs(r - g) < 10 && std::abs(g - b) < 10 && r > 24;
                    red += r > 140 && g < 60 && b < 60;
                }
            return grey > total / 2 && red > 300;
        },
        kReply);
    EXPECT_TRUE(shown) << grey << " grey and " << red << " red of " << total;
    EXPECT_EQ(screen[static_cast<std::size_t>(top + 170) * w + left - 2], 0u); // black beside
    // The logo's white frame: a run of white as wide as the logo. The picture is
    // drawn over the logo where they meet, so wait until the logo is clear of it.
    EXPECT_TRUE(d.WaitFor([&] { return e2e::LongestWhiteRun(d.GrabScreen(), w, h) >= 690; }, 10s));
    // The band's name jumps to a new place every second, where nothing covers it.
    const e2e::Rect picture{left, top, 691, 173};
    EXPECT_TRUE(d.WaitFor(
        [&] {
            screen = d.GrabScreen();
            return WhiteOutsideLogoAndPicture(screen, w, h, picture) > 100;
        },
        kReply));
    run_.SaveScreen("windows-saver");
    EXPECT_TRUE(Running());
}

// A key ends the saver when Windows makes a character of it (WM_CHAR).
TEST_F(Saver, EndsOnACharacterKeyButNotOnShiftOrDelete) {
    for (const e2e::KeySymbol key : {XK_Shift_L, XK_Delete, XK_Left}) {
        run_.Display().KeyTap(key);
        EXPECT_TRUE(Running()) << "ended by keysym " << std::hex << key;
    }
    run_.Display().KeyTap(XK_a);
    EXPECT_EQ(saver_->WaitExit(kReply), ExitStatus::ExitCode(0));
    EXPECT_EQ(run_.ReadSettings(), kTracking);
}

TEST_F(Saver, EndsWhenThePointerStraysBeyondTheTolerance) {
    e2e::Display& d = run_.Display();
    d.MovePointer(305, 195);
    d.MovePointer(295, 205);
    d.Click(1); // a click without movement ends nothing
    EXPECT_TRUE(Running());
    d.MovePointer(306, 200);
    EXPECT_EQ(saver_->WaitExit(kReply), ExitStatus::ExitCode(0));
}

} // namespace
} // namespace winprog
