// The settings dialog under Wine: brindlemoor.scr /c.
#include "program/support.h"

#include <X11/keysym.h>

namespace winprog {
namespace {

using e2e::ExitStatus;

// Starts the program with /c against a prepared settings file and drives its dialog as a user
// would, with a real pointer and keyboard on the X display. The fixture writes the settings before
// the start, since the dialog shows what it finds there, then waits for the window and its focus.
// The tests take an inspection of the dialog and compare its controls, styles and focus, or use
// its rectangles to aim clicks. The closing tests also compare the settings left after the process
// has exited.
constexpr unsigned long kCaption = 0x00C00000;    // WS_CAPTION
constexpr unsigned long kSystemMenu = 0x00080000; // WS_SYSMENU
constexpr unsigned long kSizing = 0x00040000;     // WS_THICKFRAME
constexpr unsigned long kMinMax = 0x00030000;     // WS_MINIMIZEBOX | WS_MAXIMIZEBOX
constexpr unsigned long kLeftText = 0x00000020;   // BS_LEFTTEXT
// The same bit as half of kMinMax: on a control it means a tab stop, on a framed window a maximize
// box, so use it on controls only.
constexpr unsigned long kTabStop = 0x00010000;    // WS_TABSTOP

// Settings that are not the defaults, so that the dialog shows them and Defaults changes them.
const std::string kOwn = SettingsWith({{"MOUSE SETTINGS", "Track", "0"},
                                       {"MOUSE SETTINGS", "Sensitivity", "7"},
                                       {"BM LOGO SETTINGS", "Speed", "50"},
                                       {"BM PICTURE SETTINGS", "Show", "0"},
                                       {"BM PICTURE SETTINGS", "Speed", "3000"},
                                       {"BRINDLEMOOR TEXT", "Speed", "2000"}});

class Dialog : public testing::Test {
protected:
    void SetUp() override {
        run_.WriteSettings(kOwn);
        dialog_ = &run_.Start({"/c"});
        const auto window = run_.WindowNamed(kDialogTitle);
        ASSERT_TRUE(window) << dialog_->ReadStderr();
        window_ = *window;
        // Key taps go to whichever window has the focus, so no test may begin before the dialog
        // has it.
        ASSERT_TRUE(run_.WaitForFocus(window_));
    }
    // A miss is recorded as a failure but the test runs on with an empty Inspection, in which
    // lookups should be expected to find nothing.
    Inspection Inspect() {
        auto seen = run_.Inspect(kDialogTitle);
        if (!seen) ADD_FAILURE() << "no dialog to inspect";
        return seen.value_or(Inspection{});
    }
    // Control rectangles are relative to the client area, so its screen position is added to reach
    // the button's middle. A missing button ends only this helper; the calling test continues.
    void ClickButton(const Inspection& seen, const std::string& caption) {
        const Control* b = seen.Find("Button", caption, kDialogTitle);
        ASSERT_NE(b, nullptr) << caption;
        run_.Display().MovePointer(seen.client.x + b->rect.x + b->rect.width / 2,
                                   seen.client.y + b->rect.y + b->rect.height / 2);
        run_.Display().Click(1);
    }

    ScrRun run_;
    // Not owned: it points at the process that run_.Start returned.
    e2e::Process* dialog_ = nullptr;
    e2e::WindowId window_ = 0;
};

TEST_F(Dialog, ShowsItsControlsAtItsSizeInTheMiddleOfTheScreen) {
    const Inspection seen = Inspect();
    // Integer division drops an odd pixel: on a screen 1024 wide the left edge would be (1024 -
    // 373) / 2 = 325.
    EXPECT_EQ(seen.client,
              (e2e::Rect{(kScreenWidth - 373) / 2, (kScreenHeight - 252) / 2, 373, 252}));
    EXPECT_EQ(seen.style & (kCaption | kSystemMenu), kCaption | kSystemMenu);
    EXPECT_EQ(seen.style & (kSizing | kMinMax), 0u);
    for (const char* caption : {"OK", "Cancel", "Defaults"})
        EXPECT_NE(seen.Find("Button", caption, kDialogTitle), nullptr) << caption;
    struct Group {
        const char* caption;
        const char* box;
        bool checked;
        const char* value;
    };
    // The values follow from kOwn: Track 0 gives a cleared box, and the picture speed of 3000
    // shows as 3, while the text speed of 2000 shows unchanged. The logo and text boxes are not
    // set there and show checked.
    for (const Group& g : {Group{"Mouse Settings", "Track Mouse Movement", false, "7"},
                           Group{"Logo Settings", "Show Band Logo", true, "50"},
                           Group{"Picture Settings", "Show Band Picture", false, "3"},
                           Group{"Text Settings", "Show Band Name Text", true, "2000"}}) {
        EXPECT_NE(seen.Find("Button", g.caption, kDialogTitle), nullptr) << g.caption;
        const Control* box = seen.Find("Button", g.box, g.caption);
        ASSERT_NE(box, nullptr) << g.box;
        EXPECT_EQ(box->checked, g.checked) << g.box;
        EXPECT_EQ(box->style & kLeftText, kLeftText) << g.box;
        const Control* field = seen.Find("Edit", g.value, g.caption);
        ASSERT_NE(field, nullptr) << g.caption << " " << g.value;
        EXPECT_EQ(field->style & kTabStop, kTabStop);
        // The up-down is looked up by its field's text, not by the group's caption, which ties
        // each one to its own field.
        EXPECT_NE(seen.Find("msctls_updown32", "", g.value), nullptr) << g.caption;
    }
    EXPECT_EQ(seen.Count("Edit"), 4u);
    EXPECT_EQ(seen.Count("msctls_updown32"), 4u);
    EXPECT_EQ(seen.focus, "Button \"OK\" parent \"" + std::string(kDialogTitle) + "\"");

    // The labels are drawn on the form and show inside their group boxes: "Mouse
    // Sensitivity (Pixels)" stands at 180, 26 of the client area.
    e2e::Display& d = run_.Display();
    // Counts pixels whose lowest colour byte is under 0x60, so black text counts and a light grey
    // background does not. Each call grabs the screen anew, which lets the wait below see late
    // painting.
    const auto dark = [&] {
        int n = 0;
        for (const std::uint32_t p : d.Grab(seen.client.x + 180, seen.client.y + 26, 121, 13))
            n += (p & 0xFF) < 0x60;
        return n;
    };
    EXPECT_TRUE(d.WaitFor([&] { return dark() > 60; }, kReply)) << dark();
    if (const auto frame = d.Geometry(window_))
        run_.SaveScreen("windows-settings", e2e::Rect{frame->x - 8, frame->y - 8, frame->width + 16,
                                                      frame->height + 16});
}

TEST_F(Dialog, TabVisitsTheControlsInOrder) {
    const std::string dialog = std::string("parent \"") + kDialogTitle + "\"";
    // Twelve entries for eleven Tabs: OK stands at both ends to show that the order wraps round.
    // The numbers in the Edit entries come from kOwn and must change with it.
    const std::vector<std::string> order = {
        "Button \"OK\" " + dialog,
        "Button \"Track Mouse Movement\" parent \"Mouse Settings\"",
        "Edit \"7\" parent \"Mouse Settings\"",
        "Button \"Show Band Logo\" parent \"Logo Settings\"",
        "Edit \"50\" parent \"Logo Settings\"",
        "Button \"Show Band Picture\" parent \"Picture Settings\"",
        "Edit \"3\" parent \"Picture Settings\"",
        "Button \"Show Band Name Text\" parent \"Text Settings\"",
        "Edit \"2000\" parent \"Text Settings\"",
        "Button \"Cancel\" " + dialog,
        "Button \"Defaults\" " + dialog,
        "Button \"OK\" " + dialog,
    };
    EXPECT_EQ(Inspect().focus, order[0]);
    for (std::size_t i = 1; i < order.size(); ++i) {
        run_.Display().KeyTap(XK_Tab);
        EXPECT_EQ(Inspect().focus, order[i]) << "after " << i << " Tab";
    }
}

struct Closing {
    const char* name;
    const char* button;
    bool stores;
};
void PrintTo(const Closing& c, std::ostream* os) {
    *os << c.name;
}

// Dialog is already a testing::Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class DialogButtons : public Dialog, public testing::WithParamInterface<Closing> {};

// Defaults puts the default values in the fields; only OK stores what they show.
TEST_P(DialogButtons, StoreTheFieldsBesideTheProgramOnlyOnOk) {
    Inspection seen = Inspect();
    ClickButton(seen, "Defaults");
    // Waits for the sensitivity to turn from 7 to 1. Without this, the Cancel case could pass
    // although Defaults had changed nothing.
    EXPECT_TRUE(run_.Display().WaitFor(
        [&] {
            seen = Inspect();
            return seen.Find("Edit", "1", "Mouse Settings") != nullptr;
        },
        kReply));
    ClickButton(seen, GetParam().button);
    EXPECT_EQ(dialog_->WaitExit(kReply), ExitStatus::ExitCode(0));
    // Read only after the exit, when the program can write no more. Cancel must leave the text
    // exactly as SetUp wrote it.
    EXPECT_EQ(run_.ReadSettings(), GetParam().stores ? std::string(kDefaultSettings) : kOwn);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogButtons,
                         testing::Values(Closing{"Ok", "OK", true},
                                         Closing{"Cancel", "Cancel", false}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace winprog
