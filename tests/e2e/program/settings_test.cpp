#include "settingstext.h"
#include "support.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bm_e2e;

using testutil::SettingsWith;

// The settings dialog on an 800 x 600 screen, its window found.
struct DialogRun {
    explicit DialogRun(const e2e::Environment& env = {},
                       const std::function<void(ProgramRun&)>& before = {})
        : run(800, 600) {
        run.WriteSettings(std::string(testutil::kDefaultSettings));
        if (before) before(run);
        run.Start({"/c"}, env);
        window = run.Window();
        if (!window) return;
        area = *run.Display().Geometry(window);
        if (!run.Display().WaitFor([&] { return DialogPainted(run.Display(), area); }, 10s))
            ADD_FAILURE() << "the dialog was never painted";
    }
    // Clicks at a point of the dialog's client area.
    void Click(int x, int y, unsigned button = 1) {
        run.Display().MovePointer(area.x + x, area.y + y);
        run.Display().Click(button);
    }
    void Type(const std::string& keys) {
        for (char c : keys)
            run.Display().KeyTap(e2e::Display::Keysym(std::string(1, c)));
    }
    // Selects what is in the field under the pointer and types over it.
    void Retype(int x, int y, const std::string& keys) {
        Click(x, y);
        run.Display().KeyDown(XK_Control_L);
        run.Display().KeyTap(XK_a);
        run.Display().KeyUp(XK_Control_L);
        Type(keys);
    }
    ProgramRun run;
    e2e::WindowId window = 0;
    e2e::Rect area;
};

// Where things are in the dialog: the groups' fields and the buttons.
constexpr int kSensitivityX = 10 + 300 + 15, kSensitivityY = 10 + 12 + 11;
constexpr int kLogoSpeedX = 10 + 280 + 20, kLogoSpeedY = 60 + 12 + 11;
constexpr int kPictureSpeedX = 10 + 280 + 20, kPictureSpeedY = 110 + 12 + 11;
constexpr int kCancelX = 250 + 37;

TEST(SettingsDialog, OpensCentredWithItsTitleAndSize) {
    DialogRun d;
    ASSERT_NE(d.window, 0u);
    EXPECT_EQ(d.area, (e2e::Rect{(800 - 373) / 2, (600 - 252) / 2, 373, 252}));
    EXPECT_EQ(d.run.Display().WindowName(d.window), "Brindlemoor Screensaver Settings");
    EXPECT_EQ(d.run.Display().Parent(d.window), d.run.Display().Root());
    d.run.SaveScreen("settings");
}

// What the user does in the dialog before it closes, and the values that differ from the
// defaults in the file the program leaves.
struct UseCase {
    const char* name;
    void (*use)(DialogRun& d);
    std::vector<testutil::SettingText> stored;
    e2e::Environment env = {};
    void (*before)(ProgramRun& run) = nullptr;
};
void PrintTo(const UseCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogUse : public testing::TestWithParam<UseCase> {};

TEST_P(DialogUse, EndsTheProgramLeavingTheFileAsItSays) {
    const auto& c = GetParam();
    DialogRun d(c.env, c.before ? std::function<void(ProgramRun&)>(c.before) : nullptr);
    ASSERT_NE(d.window, 0u);
    c.use(d);
    EXPECT_EQ(d.run.Exit(), e2e::ExitStatus::ExitCode(0));
    EXPECT_EQ(d.run.ReadSettings(), SettingsWith(c.stored));
}

void Ok(DialogRun& d) {
    d.Click(kOkX, kButtonY);
}

const UseCase kUses[] = {
    {"TypingAndOk",
     [](DialogRun& d) {
         d.Retype(kLogoSpeedX, kLogoSpeedY, "500");
         Ok(d);
     },
     {{"BM LOGO SETTINGS", "Speed", "500"}}},
    {"OutOfRangeIsLimitedWhenOkTakesTheFocus",
     [](DialogRun& d) {
         d.Retype(kLogoSpeedX, kLogoSpeedY, "5");
         Ok(d);
     },
     {}},
    {"ArrowKeyStepsAndLettersAreFilteredOut",
     [](DialogRun& d) {
         d.Retype(kLogoSpeedX, kLogoSpeedY, "9x9y0"); // the letters do not get in: 990
         d.run.Display().KeyTap(XK_Up);
         Ok(d);
     },
     {{"BM LOGO SETTINGS", "Speed", "1000"}}},
    {"SpinButtonsStepByTheFieldsIncrement",
     [](DialogRun& d) {
         // The buttons stand inside the field's right edge, the up one above the down one.
         const int right = 10 + 280 + 61 - 2 - 7, up = 12 + 2 + 4, down = 12 + 11 + 5;
         d.Click(right, 60 + up);    // logo speed 25 -> 50
         d.Click(right, 60 + up);    // -> 75
         d.Click(right, 110 + down); // picture speed 10 -> 9
         Ok(d);
     },
     {{"BM LOGO SETTINGS", "Speed", "75"}, {"BM PICTURE SETTINGS", "Speed", "9000"}}},
    {"CutAndPasteDoNothing",
     [](DialogRun& d) {
         d.Retype(kLogoSpeedX, kLogoSpeedY, "500");
         e2e::Display& x = d.run.Display();
         x.KeyDown(XK_Control_L);
         x.KeyTap(XK_a);
         x.KeyTap(XK_x); // were it cut, the empty field would store 25
         x.KeyTap(XK_v);
         x.KeyTap(XK_v); // were it pasted twice, 500500 would store 1000
         x.KeyUp(XK_Control_L);
         Ok(d);
     },
     {{"BM LOGO SETTINGS", "Speed", "500"}}},
    {"MiddleClickPastesNothing",
     [](DialogRun& d) {
         // A double click selects the "1" of the sensitivity: X11's primary selection.
         d.Click(kSensitivityX, kSensitivityY);
         d.Click(kSensitivityX, kSensitivityY);
         d.Click(kPictureSpeedX, kPictureSpeedY, 2); // were it pasted, 101 or 110: 60000
         Ok(d);
     },
     {}},
    // A key that composes with the next one, and an input method that does it.
    {"DeadKeyComposingADigitPutsNothingIn",
     [](DialogRun& d) {
         d.Retype(kLogoSpeedX, kLogoSpeedY, "500");
         d.run.RunTool("xdotool", {"key", "dead_circumflex"});
         d.Type("1"); // together a superscript one: 500 and it would read as no number, 25
         Ok(d);
     },
     {{"BM LOGO SETTINGS", "Speed", "500"}},
     {{"LC_ALL", "C.UTF-8"}, {"QT_IM_MODULE", "compose"}},
     [](ProgramRun& run) {
         run.RunTool("xmodmap", {"-e", "keycode 200 = dead_circumflex"});
     }},
    {"TabVisitsElevenStopsFromOkBackToOk",
     [](DialogRun& d) {
         e2e::Display& x = d.run.Display();
         x.KeyTap(XK_Tab); // to the tracking box
         x.KeyTap(XK_space);
         for (int i = 0; i < 10; ++i)
             x.KeyTap(XK_Tab);
         x.KeyTap(XK_space); // OK again
     },
     {{"MOUSE SETTINGS", "Track", "0"}}},
    {"ShiftTabVisitsTheStopsBackwards",
     [](DialogRun& d) {
         e2e::Display& x = d.run.Display();
         x.KeyDown(XK_Shift_L);
         x.KeyTap(XK_Tab); // to Defaults
         x.KeyTap(XK_Tab); // to Cancel
         x.KeyTap(XK_Tab); // to the text speed
         x.KeyUp(XK_Shift_L);
         x.KeyTap(XK_Up);
         x.KeyDown(XK_Shift_L);
         for (int i = 0; i < 8; ++i)
             x.KeyTap(XK_Tab); // on to OK
         x.KeyUp(XK_Shift_L);
         x.KeyTap(XK_space);
     },
     {{"BRINDLEMOOR TEXT", "Speed", "1025"}}},
    {"ClicksOnTheBackgroundALabelOrAGroupBoxLeaveTheFocusInTheField",
     [](DialogRun& d) {
         d.Retype(kLogoSpeedX, kLogoSpeedY, "5000");
         d.Click(5, 5);                       // the dialog's own background
         d.Click(10 + 170 + 30, 60 + 16 + 6); // the logo speed's label
         d.Click(10 + 160, 60 + 30);          // inside the logo group's frame
         d.Click(10 + 20, 60 + 4);            // the group's caption
         // Tab leaves the field for the picture box, whose space unticks it; the
         // field's value is limited as it is left.
         d.run.Display().KeyTap(XK_Tab);
         d.run.Display().KeyTap(XK_space);
         Ok(d);
     },
     {{"BM LOGO SETTINGS", "Speed", "1000"}, {"BM PICTURE SETTINGS", "Show", "0"}}},
    {"CancelLeavesTheFileAsItWas",
     [](DialogRun& d) {
         d.Retype(kLogoSpeedX, kLogoSpeedY, "500");
         d.Click(kCancelX, kButtonY);
     },
     {}},
    {"CloseBoxLeavesTheFileAsItWas",
     [](DialogRun& d) {
         d.Retype(kLogoSpeedX, kLogoSpeedY, "500");
         d.run.Display().SendDeleteWindow(d.window);
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Uses, DialogUse, testing::ValuesIn(kUses),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
