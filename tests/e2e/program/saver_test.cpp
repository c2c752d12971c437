#include "settingstext.h"
#include "support.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <functional>

namespace {

using namespace bm_e2e;

const std::string kSettings = testutil::SettingsWith({{"MOUSE SETTINGS", "Sensitivity", "5"}});

// The saver on a screen of the given size, the pointer put at (300, 200) first.
struct SaverRun {
    SaverRun(int w, int h, const std::string& settings = kSettings) : run(w, h) {
        run.WriteSettings(settings);
        run.Display().MovePointer(300, 200);
        run.Start({"/s"});
        window = run.Window();
    }
    // The screen split into monitors first, or the pointer put elsewhere: the
    // caller starts the program.
    SaverRun(int w, int h, const std::string& settings, e2e::Point pointer,
             const std::function<void(ProgramRun&)>& before)
        : run(w, h) {
        run.WriteSettings(settings);
        before(run);
        run.Display().MovePointer(pointer.x, pointer.y);
        run.Start({"/s"});
        window = run.Window();
    }
    bool Running(std::chrono::milliseconds wait = 400ms) {
        return !run.Program().WaitExit(wait).has_value();
    }
    ProgramRun run;
    e2e::WindowId window = 0;
};

class SaverScreen : public testing::TestWithParam<e2e::Size> {};

TEST_P(SaverScreen, CoversTheScreenHidesThePointerAndShowsLogoAndPicture) {
    // Plain variables, not a structured binding: lambdas below capture them, which
    // clang 14 (the sanitizer build's compiler) does not allow of a binding.
    const int w = GetParam().width;
    const int h = GetParam().height;
    SaverRun saver(w, h);
    ASSERT_NE(saver.window, 0u);
    e2e::Display& d = saver.run.Display();
    EXPECT_TRUE(d.WaitFor([&] { return d.Geometry(saver.window) == e2e::Rect{0, 0, w, h}; }, 10s));
    const auto state = d.NetWmState(saver.window);
    EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE"), state.end());
    EXPECT_TRUE(d.WaitFor([&] { return d.CursorIsHidden(); }, 5s));

    // The picture sits in the middle: a grey photograph with some red in it.
    const int left = w / 2 - 345, top = h / 2 - 86;
    std::vector<std::uint32_t> screen;
    PhotoCount photo;
    const bool shown = d.WaitFor(
        [&] {
            screen = d.GrabScreen();
            photo = CountPhoto(screen, w, h, left, top);
            return photo.Shows();
        },
        10s);
    saver.run.SaveScreen("saver-" + std::to_string(w) + "x" + std::to_string(h));
    EXPECT_TRUE(shown) << photo.grey << " grey and " << photo.red << " red of " << photo.total;
    // Beside the picture, the screen is black.
    if (left > 2) {
        EXPECT_EQ(screen[static_cast<std::size_t>(top + 170) * w + left - 2], 0u);
    }
    // The logo's white frame: a run of white as wide as the logo. The picture is
    // drawn over the logo where they meet, so wait until the logo is clear of it.
    EXPECT_TRUE(d.WaitFor([&] { return LongestWhiteRun(d.GrabScreen(), w, h) >= 690; }, 10s));
    EXPECT_TRUE(saver.Running(0ms));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaverScreen,
                         testing::Values(e2e::Size{1024, 768}, e2e::Size{1280, 1024}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(SaverInput, KeysWithoutACharacterLeaveItRunningAndALetterEndsIt) {
    SaverRun saver(800, 600);
    ASSERT_NE(saver.window, 0u);
    e2e::Display& d = saver.run.Display();
    for (e2e::KeySymbol key : {XK_Shift_L, XK_Left, XK_F5, XK_Control_L, XK_Delete}) {
        d.KeyTap(key);
        EXPECT_TRUE(saver.Running()) << "ended by keysym " << std::hex << key;
    }
    d.KeyTap(XK_a);
    EXPECT_EQ(saver.run.Exit(), e2e::ExitStatus::ExitCode(0));
}

struct EndingKey {
    const char* name;
    e2e::KeySymbol modifier; // held around the key; 0 for none
    e2e::KeySymbol key;
};
void PrintTo(const EndingKey& c, std::ostream* os) {
    *os << c.name;
}

class SaverEndingKey : public testing::TestWithParam<EndingKey> {};

TEST_P(SaverEndingKey, EndsItWithExitCodeZero) {
    SaverRun saver(800, 600);
    ASSERT_NE(saver.window, 0u);
    e2e::Display& d = saver.run.Display();
    if (GetParam().modifier) d.KeyDown(GetParam().modifier);
    d.KeyTap(GetParam().key);
    if (GetParam().modifier) d.KeyUp(GetParam().modifier);
    EXPECT_EQ(saver.run.Exit(), e2e::ExitStatus::ExitCode(0));
}

INSTANTIATE_TEST_SUITE_P(Keys, SaverEndingKey,
                         testing::Values(EndingKey{"Tab", 0, XK_Tab},
                                         EndingKey{"ShiftTab", XK_Shift_L, XK_Tab},
                                         EndingKey{"ShiftLetter", XK_Shift_L, XK_q},
                                         EndingKey{"ShiftDigit", XK_Shift_R, XK_7},
                                         EndingKey{"Backspace", 0, XK_BackSpace}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaverInput, EscapeEndsIt) {
    SaverRun saver(800, 600);
    ASSERT_NE(saver.window, 0u);
    saver.run.Display().KeyTap(XK_Escape);
    EXPECT_EQ(saver.run.Exit(), e2e::ExitStatus::ExitCode(0));
}

TEST(SaverInput, PointerMayStrayWithinTheToleranceButNotBeyond) {
    SaverRun saver(800, 600);
    ASSERT_NE(saver.window, 0u);
    e2e::Display& d = saver.run.Display();
    d.MovePointer(305, 195);
    d.MovePointer(295, 205);
    d.Click(1); // a click without movement ends nothing
    EXPECT_TRUE(saver.Running());
    d.MovePointer(306, 200);
    EXPECT_EQ(saver.run.Exit(), e2e::ExitStatus::ExitCode(0));
}

TEST(SaverMonitors, PrimaryOnTheRightIsCoveredAndMovesCountFromWhereThePointerWas) {
    const std::string settings = testutil::SettingsWith({{"MOUSE SETTINGS", "Sensitivity", "50"}});
    // Two monitors side by side on one 1600 x 600 screen, the right one primary.
    SaverRun saver(1600, 600, settings, {1100, 200}, [](ProgramRun& run) {
        run.RunTool("xrandr", {"--setmonitor", "left", "800/211x600/159+0+0", "none"});
        run.RunTool("xrandr", {"--setmonitor", "*right", "800/211x600/159+800+0", "none"});
    });
    ASSERT_NE(saver.window, 0u);
    e2e::Display& d = saver.run.Display();
    EXPECT_TRUE(d.WaitFor(
        [&] {
            return d.Geometry(saver.window) == e2e::Rect{800, 0, 800, 600};
        },
        10s))
        << *d.Geometry(saver.window);
    std::string seen;
    EXPECT_TRUE(PictureShowsAt(d, 800 + 400 - 345, 300 - 86, seen)) << seen;
    // Within 50 pixels of where the pointer was, in both directions.
    for (const e2e::Point p : {e2e::Point{1110, 200}, e2e::Point{1050, 250}, e2e::Point{1150, 150}})
        d.MovePointer(p.x, p.y);
    EXPECT_TRUE(saver.Running()) << saver.run.Program().ReadStderr();
    d.MovePointer(1151, 200);
    EXPECT_EQ(saver.run.Exit(), e2e::ExitStatus::ExitCode(0));
}

TEST(SaverInput, WithTrackingOffNoMoveEndsIt) {
    const std::string settings = testutil::SettingsWith(
        {{"MOUSE SETTINGS", "Sensitivity", "5"}, {"MOUSE SETTINGS", "Track", "0"}});
    SaverRun saver(800, 600, settings);
    ASSERT_NE(saver.window, 0u);
    e2e::Display& d = saver.run.Display();
    d.MovePointer(700, 500);
    d.MovePointer(0, 0);
    EXPECT_TRUE(saver.Running());
    d.KeyTap(XK_space);
    EXPECT_EQ(saver.run.Exit(), e2e::ExitStatus::ExitCode(0));
    EXPECT_EQ(saver.run.ReadSettings(), settings);
}

} // namespace
