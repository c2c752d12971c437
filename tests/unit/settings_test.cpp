/*
 * Checks the spin edit field on its own and then the whole settings dialog against an ini file on
 * disk. Input is simulated with calls such as UserEdited, UserClicked and UserArrowKey, and the
 * spin tests move time forward through the loop's Advance. A dialog test opens the window on a
 * given ini text, acts on it, then compares what the fields show, which message boxes appeared, or
 * what the file holds. The table-driven dialog suites share one numbering of the eight fields:
 * check boxes at even places, spin edits at odd ones. Tests that need a write to be refused run
 * through WithoutPrivileges and hand back their findings as one string.
 */
#include "dialog_fixture.h"
#include "framework/forms/button.h"
#include "framework/forms/checkbox.h"
#include "framework/forms/groupbox.h"
#include "framework/forms/label.h"
#include "framework/forms/spinedit.h"
#include "settings/settings.h"
#include "settingsfile/settingsfile.h"
#include "testapp.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testutil::ReadFile;
using testutil::TempDir;
using testutil::TestApp;
using testutil::WriteFile;

using testutil::kDefaultSettings;
using testutil::SettingsWith;

// --- The spin edit on its own ------------------------------------------------------

struct SpinForm : fw::Form {
    // The limits 25 to 1000 and the step of 25 are what the expected numbers in the Spin tests are
    // worked out from. The button is there to take the focus away from the spin edit.
    explicit SpinForm(fw::Application& a) : fw::Form(a) {
        SetDesignClientSize(200, 100);
        spin = Make<fw::SpinEdit>("Spin");
        spin->SetParent(this);
        spin->MinValue = 25;
        spin->MaxValue = 1000;
        spin->Increment = 25;
        other = Make<fw::Button>("Other");
        other->SetParent(this);
        other->TabOrder = 1;
    }
    fw::SpinEdit* spin;
    fw::Button* other;
};

// The form pointer is filled in by CreateForm during SetUp, so Edit() may be used only in test
// bodies. The fixture never deletes the form itself.
class Spin : public testing::Test {
protected:
    void SetUp() override {
        app->CreateForm(form);
        form->Show();
    }
    fw::SpinEdit& Edit() { return *form->spin; }
    TestApp app;
    SpinForm* form = nullptr;
};

// Reading has a side effect: when the text is no number, Value() returns the minimum and also
// writes it back as the text. A readable number outside the limits is returned as it is and the
// text stays.
TEST_F(Spin, StartsAtZeroAndReadingInvalidTextGivesTheMinimum) {
    EXPECT_EQ(Edit().Text(), "0");
    EXPECT_EQ(Edit().Value(), 0); // a number, though out of range: reading applies no limit
    // The exponent form and trailing letters make a text invalid as a whole; no leading part is
    // used. 99999999999 does not fit in 32 bits and counts as invalid too, so it gives the minimum
    // 25 and not the maximum 1000.
    for (const char* text : {"", "abc", "12x", "-", "1e3", "99999999999"}) {
        Edit().SetText(text);
        EXPECT_EQ(Edit().Value(), 25) << text;
        EXPECT_EQ(Edit().Text(), "25") << text;
    }
    // Leading blanks are skipped and $ marks hexadecimal: $1F is 1 * 16 + 15 = 31.
    Edit().SetText("  $1F");
    EXPECT_EQ(Edit().Value(), 31);
}

// Unlike reading or typing, SetValue applies the limits at once: 5 becomes 25 and 5000 becomes
// 1000.
TEST_F(Spin, SettingLimitsOnlyWhenTheLimitsDiffer) {
    Edit().SetValue(5);
    EXPECT_EQ(Edit().Text(), "25");
    Edit().SetValue(5000);
    EXPECT_EQ(Edit().Text(), "1000");
    Edit().SetValue(-7);
    EXPECT_EQ(Edit().Text(), "25");
    Edit().MinValue = Edit().MaxValue = 0; // both 0: no limit at all
    Edit().SetValue(-7);
    EXPECT_EQ(Edit().Text(), "-7");
    // Equal limits switch the check off even when they are not 0: 99 stands and is not pulled down
    // to 5.
    Edit().MinValue = Edit().MaxValue = 5;
    Edit().SetValue(99);
    EXPECT_EQ(Edit().Text(), "99");
}

// Typing must not be limited key by key, or a user could never get past the 5 of 500. The limits
// are applied when the focus moves on, and until then Value() reports the typed number unchanged.
TEST_F(Spin, TypingOutOfRangeStandsUntilTheFieldIsLeft) {
    Edit().SetFocus();
    Edit().UserEdited("5");
    EXPECT_EQ(Edit().Text(), "5");
    EXPECT_EQ(Edit().Value(), 5);
    form->other->UserClicked(); // the click takes the focus first
    EXPECT_EQ(Edit().Text(), "25");
    // Nothing calls SetFocus on the spin edit before this second edit, though the click left the
    // focus on the button; the limit still applies at the next change of focus.
    Edit().UserEdited("5000");
    form->other->SetFocus();
    EXPECT_EQ(Edit().Text(), "1000");
    // An emptied field is treated like invalid text when it is left and becomes the minimum.
    Edit().UserEdited("");
    form->other->SetFocus();
    EXPECT_EQ(Edit().Text(), "25");
    Edit().UserEdited("100");
    form->other->SetFocus();
    EXPECT_EQ(Edit().Text(), "100"); // in range: left as typed
}

TEST_F(Spin, ArrowKeysStepByTheIncrementWithinTheLimits) {
    Edit().SetValue(990);
    // 990 + 25 would be 1015, which is cut to 1000; a further step up then changes nothing.
    Edit().UserArrowKey(+1);
    EXPECT_EQ(Edit().Text(), "1000");
    Edit().UserArrowKey(+1);
    EXPECT_EQ(Edit().Text(), "1000");
    Edit().SetValue(25);
    Edit().UserArrowKey(-1);
    EXPECT_EQ(Edit().Text(), "25");
    Edit().SetText("junk");
    // The step starts from the value as read: junk reads as the minimum 25, and 25 + 25 gives 50.
    Edit().UserArrowKey(+1);
    EXPECT_EQ(Edit().Text(), "50");
    EXPECT_EQ(form->ActiveControl(), &Edit());
}

// The timeline of the first hold, starting at 100: 125 at once, 150 after 400 ms, 175 after 500
// ms. Checking one millisecond before each step is due pins the delays exactly.
TEST_F(Spin, AHeldButtonRepeatsAfter400ThenEvery100Milliseconds) {
    Edit().SetValue(100);
    Edit().UserButton(+1, true); // one step at once
    EXPECT_EQ(Edit().Text(), "125");
    app->Loop().Advance(399);
    EXPECT_EQ(Edit().Text(), "125");
    app->Loop().Advance(1);
    EXPECT_EQ(Edit().Text(), "150");
    app->Loop().Advance(99);
    EXPECT_EQ(Edit().Text(), "150");
    app->Loop().Advance(1);
    EXPECT_EQ(Edit().Text(), "175");
    // Three more repeats fall into these 300 ms: 200, 225 and 250.
    app->Loop().Advance(300);
    EXPECT_EQ(Edit().Text(), "250");
    // Releasing the button must stop the repeating; otherwise the next 1000 ms would carry the
    // value on past 250.
    Edit().UserButton(+1, false);
    app->Loop().Advance(1000);
    EXPECT_EQ(Edit().Text(), "250");
    // Pressed again, the wait is 400 ms again.
    Edit().UserButton(-1, true);
    EXPECT_EQ(Edit().Text(), "225");
    app->Loop().Advance(399);
    EXPECT_EQ(Edit().Text(), "225");
    Edit().UserButton(-1, false);
}

// A step on a read-only field leaves the text alone, and the test backend counts the single beep.
TEST_F(Spin, ReadOnlyBeepsInsteadOfStepping) {
    Edit().SetValue(100);
    Edit().ReadOnly = true;
    Edit().UserArrowKey(+1);
    EXPECT_EQ(Edit().Text(), "100");
    EXPECT_EQ(app.backend.beeps, 1);
}

TEST(SpinFilter, LetsThroughDigitsSignsAndControlKeysButNoPasteCutOrDrop) {
    TestApp app;
    // The control is made with a null second argument and put on no form, since Permits can be
    // asked without a window around it.
    fw::SpinEdit spin(*app, nullptr);
    using Action = fw::SpinEdit::EditAction;
    // Besides digits and signs these are backspace and the characters that Ctrl+C, Ctrl+V and
    // Ctrl+X produce. Letting those keystrokes through does not allow the paste or cut itself,
    // which is asked about as an action of its own below.
    for (char c : std::string("0123456789+-\b\x03\x16\x18"))
        EXPECT_TRUE(spin.Permits(Action::Type, std::string(1, c))) << int(c);
    // The characters $ and x cannot be typed, although a text such as $1F is understood when it is
    // set from code. Typing is also judged one character at a time, which is why "12" is refused
    // below while 1 and 2 each pass.
    for (char c : std::string("aZ .,$xe\r"))
        EXPECT_FALSE(spin.Permits(Action::Type, std::string(1, c))) << c;
    // What a dead key composes or an input method hands over at once.
    for (const char* text : {"\xC3\xA9", "\xEF\xBC\x91", "12", "1a", ""})
        EXPECT_FALSE(spin.Permits(Action::Type, text)) << text;
    // These actions are refused whatever they carry: even "1", which would pass as typing, does
    // not help.
    for (Action a : {Action::Paste, Action::Cut, Action::Drop}) {
        EXPECT_FALSE(spin.Permits(a)) << static_cast<int>(a);
        EXPECT_FALSE(spin.Permits(a, "1")) << static_cast<int>(a);
    }
}

// --- The dialog ------------------------------------------------------------------

using dialog_test::Dialog;

TEST_F(Dialog, WindowAndLayout) {
    Open();
    EXPECT_EQ(Sets->Caption, "Brindlemoor Screensaver Settings");
    EXPECT_EQ(Sets->ClientWidth(), 373);
    EXPECT_EQ(Sets->ClientHeight(), 252);
    EXPECT_EQ(Sets->Border, fw::BorderStyle::bsSingle);
    EXPECT_EQ(Sets->BorderIcons, fw::biSystemMenu);
    EXPECT_EQ(Sets->WindowPosition, fw::Position::poScreenCenter);
    EXPECT_EQ(Sets->closebutton->BoundsRect(), fw::Bounds(148, 210, 75, 25));
    EXPECT_EQ(Sets->closebutton->Caption(), "OK");
    EXPECT_EQ(Sets->CancBtn->BoundsRect(), fw::Bounds(250, 210, 75, 25));
    EXPECT_EQ(Sets->DefBtn->Caption(), "Defaults");
    EXPECT_EQ(Sets->GroupBox3->BoundsRect(), fw::Bounds(10, 110, 351, 41));
    EXPECT_EQ(Sets->GroupBox3->Caption(), "Picture Settings");
    EXPECT_EQ(Sets->PicBox->Caption(), "Show Band Picture");
    EXPECT_EQ(Sets->PicBox->Parent(), Sets->GroupBox3);
    EXPECT_EQ(Sets->PicBox->Alignment, fw::CheckAlignment::caption_left);
    EXPECT_EQ(Sets->LogoSpd->BoundsRect(), fw::Bounds(280, 12, 61, 22));
    EXPECT_EQ(Sets->MouseSens->BoundsRect(), fw::Bounds(300, 12, 41, 22));
    EXPECT_EQ(Sets->TextSpd->MaxValue, 10000);
    EXPECT_EQ(Sets->GroupBox1->Font().Height, -13);
    EXPECT_TRUE(Sets->GroupBox1->Font().Bold);
    // The check box has a smaller, plain font of its own, not the bold one of the group box.
    EXPECT_EQ(Sets->MseTrckBox->Font().Height, -11);
    EXPECT_FALSE(Sets->MseTrckBox->Font().Bold);
    EXPECT_EQ(Sets->VerLbl->Caption(), "Version 1.5");
    // 361 is also the right edge of GroupBox3, 10 + 351.
    EXPECT_EQ(Sets->VerLbl->FormRect().Right, 361); // right-aligned, whatever its width
    // Tab order: OK, then each group's box and field, then Cancel and Defaults.
    const std::vector<fw::WinControl*> order = {
        Sets->closebutton, Sets->MseTrckBox, Sets->MouseSens, Sets->LogoBox,
        Sets->LogoSpd,     Sets->PicBox,     Sets->PicSpd,    Sets->TextBox,
        Sets->TextSpd,     Sets->CancBtn,    Sets->DefBtn};
    EXPECT_EQ(Sets->TabSequence(), order);
    // The same order must also have reached the window in the backend, not just the form's own
    // list.
    EXPECT_EQ(app->backend.windows.front()->tabOrder, order);
    EXPECT_EQ(Sets->ActiveControl(), Sets->closebutton); // the first in Tab order
}

// One stored value and what its field shows for it. The texts are compared, so a check box appears
// as "1" or "0".
struct ShownCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    // The order is track, sensitivity, then show and speed for logo, picture and text: 0 to 7.
    int field; // index into Dialog::Shown()
    const char* shows;
};
// GoogleTest finds this overload through the parameter's type and prints the name in a report in
// place of raw bytes.
void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface is mixed in because Dialog is already a test fixture; TestWithParam would
// bring in a second testing::Test base.
class DialogShows : public Dialog, public testing::WithParamInterface<ShownCase> {};

TEST_P(DialogShows, WhatIsStored) {
    const auto& c = GetParam();
    // The other settings keep their default lines, so a case differs from the defaults in one
    // place.
    const std::string ini = SettingsWith({{c.section, c.key, c.value}});
    Open(ini);
    EXPECT_EQ(Shown()[static_cast<std::size_t>(c.field)], c.shows);
    EXPECT_EQ(ReadFile(Path()), ini); // reading writes nothing
}

// Each box has its own rule: track is on for 1 but not for 2, logo compares text, so "yes" is on
// and "01" off, and picture is on for 5 but not for -1. Picture speed is stored in thousandths of
// what is shown and cut to whole units, then limited to 1 to 60: 1500 gives 1, 999 gives 0 and so
// 1, 999999 gives 999 and so 60. Text that is no number gives the stored setting's default, here
// 1000, not the field's minimum.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogShows,
    testing::Values(
        ShownCase{"Sensitivity150", "MOUSE SETTINGS", "Sensitivity", "150", 1, "100"},
        ShownCase{"SensitivityMinus3", "MOUSE SETTINGS", "Sensitivity", "-3", 1, "0"},
        ShownCase{"TrackTwo", "MOUSE SETTINGS", "Track", "2", 0, "0"},
        ShownCase{"TrackOne", "MOUSE SETTINGS", "Track", "1", 0, "1"},
        ShownCase{"LogoShowYes", "BM LOGO SETTINGS", "Show", "yes", 2, "1"},
        ShownCase{"LogoShowZeroOne", "BM LOGO SETTINGS", "Show", "01", 2, "0"},
        ShownCase{"LogoSpeed10", "BM LOGO SETTINGS", "Speed", "10", 3, "25"},
        ShownCase{"LogoSpeed30", "BM LOGO SETTINGS", "Speed", "30", 3, "30"},
        ShownCase{"LogoSpeed2000", "BM LOGO SETTINGS", "Speed", "2000", 3, "1000"},
        ShownCase{"PictureShowMinus1", "BM PICTURE SETTINGS", "Show", "-1", 4, "0"},
        ShownCase{"PictureShow5", "BM PICTURE SETTINGS", "Show", "5", 4, "1"},
        ShownCase{"PictureSpeed10000", "BM PICTURE SETTINGS", "Speed", "10000", 5, "10"},
        ShownCase{"PictureSpeed1500", "BM PICTURE SETTINGS", "Speed", "1500", 5, "1"},
        ShownCase{"PictureSpeed999", "BM PICTURE SETTINGS", "Speed", "999", 5, "1"},
        ShownCase{"PictureSpeedNegative", "BM PICTURE SETTINGS", "Speed", "-5000", 5, "1"},
        ShownCase{"PictureSpeedHuge", "BM PICTURE SETTINGS", "Speed", "999999", 5, "60"},
        ShownCase{"TextShow0", "BRINDLEMOOR TEXT", "Show", "0", 6, "0"},
        ShownCase{"TextSpeed10", "BRINDLEMOOR TEXT", "Speed", "10", 7, "25"},
        ShownCase{"TextSpeedJunk", "BRINDLEMOOR TEXT", "Speed", "fast", 7, "1000"}),
    [](const auto& info) { return info.param.name; });

// With nullopt there is no file to begin with, so opening has to create it. The stored picture
// speed 10000 shows as 10.
TEST_F(Dialog, FirstOpeningWritesTheDefaultsAndShowsThem) {
    Open(std::nullopt);
    EXPECT_EQ(ReadFile(Path()), testutil::NewFileText(kDefaultSettings));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1", "1", "1", "25", "1", "10", "1", "1000"}));
}

// What is typed into one spin edit and the key=value line the file must hold after OK.
struct TypedCase {
    const char* name;
    int field; // 1 sensitivity, 3 logo speed, 5 picture speed, 7 text speed
    const char* typed;
    const char* key;
    const char* stored;
};
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogStores : public Dialog, public testing::WithParamInterface<TypedCase> {};

// The text is still unlimited when OK is clicked. The click moves the focus first, which limits
// the field, and only the limited value is stored.
TEST_P(DialogStores, WhatWasTypedOnceLimited) {
    const auto& c = GetParam();
    Open();
    // Indexed by the numbering of Shown(). The check box places hold nullptr, so a case must name
    // one of the odd fields.
    fw::SpinEdit* fields[] = {nullptr, Sets->MouseSens, nullptr, Sets->LogoSpd,
                              nullptr, Sets->PicSpd,    nullptr, Sets->TextSpd};
    fw::SpinEdit* field = fields[c.field];
    field->SetFocus();
    field->UserEdited(c.typed);
    Sets->closebutton->UserClicked();
    EXPECT_TRUE(Closed());
    const std::string text = ReadFile(Path());
    // The line end is part of the search; without it "Speed=1000" would also be found in the
    // picture's "Speed=10000".
    EXPECT_NE(text.find(std::string(c.key) + "=" + c.stored + "\n"), std::string::npos) << text;
}

// Picture speed is multiplied back on storing: 7 becomes 7000, and 99 is limited to 60 first and
// becomes 60000. An empty field stores its own minimum, 25 for the logo speed and 0 for the
// sensitivity, and a leading plus sign is dropped.
INSTANTIATE_TEST_SUITE_P(Table, DialogStores,
                         testing::Values(TypedCase{"LogoSpeed5", 3, "5", "Speed", "25"},
                                         TypedCase{"LogoSpeed5000", 3, "5000", "Speed", "1000"},
                                         TypedCase{"LogoSpeedEmpty", 3, "", "Speed", "25"},
                                         TypedCase{"SensitivityEmpty", 1, "", "Sensitivity", "0"},
                                         TypedCase{"Sensitivity250", 1, "250", "Sensitivity",
                                                   "100"},
                                         TypedCase{"PictureSpeed7", 5, "7", "Speed", "7000"},
                                         TypedCase{"PictureSpeed99", 5, "99", "Speed", "60000"},
                                         TypedCase{"TextSpeedPlus50", 7, "+50", "Speed", "50"}),
                         [](const auto& info) { return info.param.name; });

// OK stores what the fields show, not what the file said. Track=2 showed as unticked and becomes
// 0, and 1500 showed as 1 and becomes 1000. Show=yes was ticked and becomes 1, the default, so the
// expected text does not name it.
TEST_F(Dialog, OkStoresUntickedBoxesAsZeroAndLimitedValues) {
    Open(SettingsWith({{"MOUSE SETTINGS", "Track", "2"},
                       {"BM LOGO SETTINGS", "Show", "yes"},
                       {"BM PICTURE SETTINGS", "Speed", "1500"}}));
    Sets->closebutton->UserClicked();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(ReadFile(Path()), SettingsWith({{"MOUSE SETTINGS", "Track", "0"},
                                              {"BM PICTURE SETTINGS", "Speed", "1000"}}));
}

// Defaults changes the fields alone; nothing reaches the file before OK. The comment line, the
// CRLF ends and the foreign section would reveal any rewriting.
TEST_F(Dialog, DefaultsThenCancelLeavesTheFileAsItWas) {
    const std::string ini =
        "; mine\r\n[MOUSE SETTINGS]\r\nTrack=0\r\nSensitivity=40\r\n[Other]\r\nx=1\r\n";
    Open(ini);
    Sets->DefBtn->UserClicked();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1", "1", "1", "25", "1", "10", "1", "1000"}));
    Sets->CancBtn->UserClicked();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(ReadFile(Path()), ini);
}

// All eight lines start with values other than their defaults, so a setting that OK failed to
// write would show up in the comparison.
TEST_F(Dialog, DefaultsThenOkStoresExactlyTheDefaults) {
    Open(SettingsWith({{"MOUSE SETTINGS", "Track", "7"},
                       {"MOUSE SETTINGS", "Sensitivity", "7"},
                       {"BM LOGO SETTINGS", "Show", "0"},
                       {"BM LOGO SETTINGS", "Speed", "7"},
                       {"BM PICTURE SETTINGS", "Show", "0"},
                       {"BM PICTURE SETTINGS", "Speed", "7"},
                       {"BRINDLEMOOR TEXT", "Show", "0"},
                       {"BRINDLEMOOR TEXT", "Speed", "7"}}));
    Sets->DefBtn->UserClicked();
    Sets->closebutton->UserClicked();
    EXPECT_EQ(ReadFile(Path()), kDefaultSettings);
}

TEST_F(Dialog, CloseBoxStoresNothingAndEnds) {
    Open();
    Sets->LogoSpd->SetFocus();
    Sets->LogoSpd->UserEdited("500");
    // The edit of 500 is still pending in the focused field; closing this way drops it.
    Sets->Perform(fw::WM_CLOSE);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(ReadFile(Path()), kDefaultSettings);
}

// A missing file makes OK write nothing. The dialog closes without a message, as the empty list of
// boxes shows.
TEST_F(Dialog, FileDeletedWhileOpenIsNotMadeAgain) {
    Open();
    std::remove(Path().c_str());
    Sets->closebutton->UserClicked();
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(testutil::Exists(Path()));
    EXPECT_TRUE(app->box.shown.empty());
}

// File modes do not hold back a privileged user, so the refusal can only be seen with privileges
// dropped. The path, the open or closed state and each box are joined into one string to be
// checked outside.
TEST_F(Dialog, RefusedWriteShowsTheErrorAndStaysOpen) {
    const std::string result = testutil::WithoutPrivileges(
        [&] {
            Open();
            // Made read-only only after opening, so that it is the write on OK that fails.
            testutil::MakeReadOnly(Path());
            Sets->LogoSpd->SetFocus();
            Sets->LogoSpd->UserEdited("500");
            // Through the loop, as a real click comes: its error is shown there.
            (*app)->Loop().Post([] { Sets->closebutton->UserClicked(); });
            (*app)->Loop().ProcessPending();
            std::string out = Path() + "|" + (Closed() ? "closed" : "open");
            for (const auto& b : app->box.shown)
                out += "|" + b.Caption + "|" + b.Text;
            return out;
        },
        {dir.Path().string()});
    const std::string file = dir / "brindlemoor.ini";
    EXPECT_EQ(result, file + "|open|Brindlemoor|Unable to write to " + file + ".");
    EXPECT_EQ(ReadFile(file), kDefaultSettings);
}

#ifndef _WIN32
TEST_F(Dialog, UnwritableFolderAtFirstOpeningShowsTheErrorAndTheInitialState) {
    testutil::MakeOwnClosedFolder(dir / "user-config");
    // Nobody can add a file beside the program now, so the settings go to the user's own folder,
    // which is closed to them as well.
    chmod(dir.Path().c_str(), 0555);
    const std::string result = testutil::WithoutPrivileges([&] {
        Open(std::nullopt);
        std::string out;
        for (const auto& b : app->box.shown)
            out += b.Text + "|";
        for (const auto& s : Shown())
            out += s + ",";
        // A later OK writes nothing and closes.
        Sets->closebutton->UserClicked();
        out += Closed() ? "closed" : "open";
        return Path() + "|" + out;
    });
    const std::string own = dir / "user-config/brindlemoor/brindlemoor.ini";
    // The message names the user's own file, so that was the one tried. The eight zeros are the
    // fields' untouched initial state: the error came before any value was shown, and no minimum
    // was applied to them.
    EXPECT_EQ(result, own + "|Unable to write to " + own + ".|0,0,0,0,0,0,0,0,closed");
}

#endif

} // namespace
