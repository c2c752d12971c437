// The settings dialog against one table of what it must be: every control's
// kind, place, caption and Tab order; every field's limits and step; what OK
// writes, in which order.
#include "dialog_fixture.h"
#include "framework/forms/button.h"
#include "framework/forms/groupbox.h"
#include "framework/forms/label.h"

#include <functional>
#include <map>

namespace {

using dialog_test::Dialog;
using testutil::ReadFile;

enum class Kind { Button, GroupBox, CheckBox, SpinEdit, Label };

struct ControlRow {
    const char* name;
    Kind kind;
    // The name of the control that directly holds this one; "Sets" is the form itself.
    const char* parent;
    fw::Rect bounds; // in the parent; a label's width and height follow its text
    // Null for the number fields, whose caption is then not compared.
    const char* caption;
    int tabOrder; // -1: no Tab stop
};

// Stands in for a label's right and bottom edges, which the test does not compare.
constexpr int kAuto = 0;

// The dialog as designed: 373 x 252, the buttons at the bottom, four groups of a
// check box with its caption on the left, a label and a field.
const ControlRow kLayout[] = {
    {"closebutton", Kind::Button, "Sets", {148, 210, 148 + 75, 210 + 25}, "OK", 0},
    {"GroupBox1", Kind::GroupBox, "Sets", {10, 10, 361, 51}, "Mouse Settings", 1},
    {"MseTrckBox", Kind::CheckBox, "GroupBox1", {4, 16, 151, 33}, "Track Mouse Movement", 0},
    {"Label4", Kind::Label, "GroupBox1", {170, 16, kAuto, kAuto}, "Mouse Sensitivity (Pixels)", -1},
    {"MouseSens", Kind::SpinEdit, "GroupBox1", {300, 12, 341, 34}, nullptr, 1},
    {"GroupBox2", Kind::GroupBox, "Sets", {10, 60, 361, 101}, "Logo Settings", 2},
    {"LogoBox", Kind::CheckBox, "GroupBox2", {4, 16, 151, 33}, "Show Band Logo", 0},
    {"Label5", Kind::Label, "GroupBox2", {170, 16, kAuto, kAuto}, "Logo Speed (mSecs)", -1},
    {"LogoSpd", Kind::SpinEdit, "GroupBox2", {280, 12, 341, 34}, nullptr, 1},
    {"GroupBox3", Kind::GroupBox, "Sets", {10, 110, 361, 151}, "Picture Settings", 3},
    {"PicBox", Kind::CheckBox, "GroupBox3", {4, 16, 151, 33}, "Show Band Picture", 0},
    {"Label1", Kind::Label, "GroupBox3", {170, 16, kAuto, kAuto}, "Picture Speed (Secs)", -1},
    {"PicSpd", Kind::SpinEdit, "GroupBox3", {280, 12, 341, 34}, nullptr, 1},
    {"GroupBox4", Kind::GroupBox, "Sets", {10, 160, 361, 201}, "Text Settings", 4},
    {"TextBox", Kind::CheckBox, "GroupBox4", {4, 16, 151, 33}, "Show Band Name Text", 0},
    {"Label2", Kind::Label, "GroupBox4", {170, 16, kAuto, kAuto}, "Text Speed (mSecs)", -1},
    {"TextSpd", Kind::SpinEdit, "GroupBox4", {280, 12, 341, 34}, nullptr, 1},
    {"CancBtn", Kind::Button, "Sets", {250, 210, 250 + 75, 210 + 25}, "Cancel", 5},
    {"DefBtn", Kind::Button, "Sets", {50, 210, 50 + 75, 210 + 25}, "Defaults", 6},
};

// Tries the four window kinds in turn; a control that is none of them counts as a label.
Kind KindOf(const fw::Control& c) {
    if (dynamic_cast<const fw::Button*>(&c)) return Kind::Button;
    if (dynamic_cast<const fw::GroupBox*>(&c)) return Kind::GroupBox;
    if (dynamic_cast<const fw::CheckBox*>(&c)) return Kind::CheckBox;
    if (dynamic_cast<const fw::SpinEdit*>(&c)) return Kind::SpinEdit;
    return Kind::Label;
}

// Labels are handled first because the cast below is unchecked and valid only for a WinControl.
std::string CaptionOf(const fw::Control& c) {
    if (const auto* l = dynamic_cast<const fw::Label*>(&c)) return l->Caption();
    return static_cast<const fw::WinControl&>(c).Caption();
}

// Every control of the form by name, the version label aside.
std::map<std::string, fw::Control*> ControlsOf(fw::Control& form) {
    // Keyed by name, so two controls of the same name would leave one entry.
    std::map<std::string, fw::Control*> all;
    // A std::function, because the lambda has to call itself by name to go down into the group
    // boxes.
    const std::function<void(fw::Control&)> visit = [&](fw::Control& parent) {
        for (fw::Control* c : parent.Controls()) {
            if (c->Name() != "VerLbl") all[c->Name()] = c;
            visit(*c);
        }
    };
    visit(form);
    return all;
}

// Each row of the table takes its control out of the map once it is checked. A missing control
// fails at the lookup, and whatever remains at the end is a control without a row, so form and
// table must match both ways.
TEST_F(Dialog, EveryControlIsWhereTheLayoutPutsItWithItsCaptionAndTabOrder) {
    Open();
    EXPECT_EQ(Sets->Caption, "Brindlemoor Screensaver Settings");
    EXPECT_EQ(Sets->ClientWidth(), 373);
    EXPECT_EQ(Sets->ClientHeight(), 252);
    EXPECT_EQ(Sets->Border, fw::BorderStyle::bsSingle);
    EXPECT_EQ(Sets->WindowPosition, fw::Position::poScreenCenter);
    auto controls = ControlsOf(*Sets);
    for (const ControlRow& row : kLayout) {
        SCOPED_TRACE(row.name);
        const auto it = controls.find(row.name);
        // Ends the test here, before the iterator is followed.
        ASSERT_NE(it, controls.end());
        const fw::Control& c = *it->second;
        EXPECT_EQ(KindOf(c), row.kind);
        ASSERT_NE(c.Parent(), nullptr);
        EXPECT_EQ(c.Parent()->Name(), row.parent);
        const fw::Rect b = c.BoundsRect();
        EXPECT_EQ(b.Left, row.bounds.Left);
        EXPECT_EQ(b.Top, row.bounds.Top);
        if (row.kind != Kind::Label) {
            EXPECT_EQ(b, row.bounds);
        }
        if (row.caption) {
            EXPECT_EQ(CaptionOf(c), row.caption);
        }
        // Only a WinControl has its TabOrder read, so the -1 of the label rows is a note for the
        // reader.
        if (const auto* w = dynamic_cast<const fw::WinControl*>(&c)) {
            EXPECT_EQ(w->TabOrder, row.tabOrder);
        }
        if (const auto* box = dynamic_cast<const fw::CheckBox*>(&c)) {
            EXPECT_EQ(box->Alignment, fw::CheckAlignment::caption_left);
        }
        controls.erase(it);
    }
    // VerLbl was left out of the map and is checked by itself below.
    for (const auto& [name, c] : controls)
        ADD_FAILURE() << "a control the layout does not have: " << name;
    EXPECT_EQ(Sets->VerLbl->Caption(), "Version 1.5");
    // The right edge is checked instead of the left, because it lines up with the group boxes'
    // right edge at 361.
    EXPECT_EQ(Sets->VerLbl->FormRect().Right, 361);
}

// --- The fields' limits and steps ---------------------------------------------------

struct FieldRow {
    const char* name;
    // A pointer to member, because the table is built before any dialog exists; Field() applies it
    // to the open form.
    fw::SpinEdit* TSets::*field;
    std::int32_t min, max, increment;
};
void PrintTo(const FieldRow& r, std::ostream* os) {
    *os << r.name;
}

class DialogField : public Dialog, public testing::WithParamInterface<FieldRow> {
protected:
    fw::SpinEdit& Field() { return *(Sets->*GetParam().field); }
    // Types the text into the field and leaves it for the OK button.
    std::string TypeAndLeave(const std::string& text) {
        // The field must have the focus first, so that moving it to the OK button really leaves
        // the field, which is when the limits are applied. The button only takes the focus and is
        // not clicked, so the dialog stays open.
        Field().SetFocus();
        Field().UserEdited(text);
        Sets->closebutton->SetFocus();
        return Field().Text();
    }
};

// The steps build on each other, so their order matters. For LogoSpd (25 to 1000 by 25), typing
// 1001 gives 1000 and typing 24 gives 25; both limits themselves are kept. The field is left at
// its minimum, where the stepping starts.
TEST_P(DialogField, IsLimitedAsItIsLeftAndStepsByItsIncrement) {
    const auto& r = GetParam();
    Open();
    EXPECT_EQ(TypeAndLeave(std::to_string(r.max + 1)), std::to_string(r.max));
    EXPECT_EQ(TypeAndLeave(std::to_string(r.min - 1)), std::to_string(r.min));
    EXPECT_EQ(TypeAndLeave(std::to_string(r.max)), std::to_string(r.max));
    EXPECT_EQ(TypeAndLeave(std::to_string(r.min)), std::to_string(r.min));
    Field().UserArrowKey(+1);
    EXPECT_EQ(Field().Text(), std::to_string(r.min + r.increment));
    // A press and its release together make one step: LogoSpd goes from 50 to 75.
    Field().UserButton(+1, true);
    Field().UserButton(+1, false);
    EXPECT_EQ(Field().Text(), std::to_string(r.min + 2 * r.increment));
    // Three steps down from two above the minimum: LogoSpd goes 75, 50, 25, and the third step
    // stays at 25.
    Field().UserArrowKey(-1);
    Field().UserArrowKey(-1);
    Field().UserArrowKey(-1);
    EXPECT_EQ(Field().Text(), std::to_string(r.min));
    // Starts one below the maximum, so a step larger than 1 would overshoot: for LogoSpd 999 + 25
    // is 1024, which is held at 1000. With a step of 1 the maximum is reached exactly.
    TypeAndLeave(std::to_string(r.max - 1));
    Field().UserArrowKey(+1);
    EXPECT_EQ(Field().Text(), std::to_string(r.max));
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fields, DialogField,
                         testing::Values(FieldRow{"MouseSens", &TSets::MouseSens, 0, 100, 1},
                                         FieldRow{"LogoSpd", &TSets::LogoSpd, 25, 1000, 25},
                                         FieldRow{"PicSpd", &TSets::PicSpd, 1, 60, 1},
                                         FieldRow{"TextSpd", &TSets::TextSpd, 25, 10000, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- What OK writes -----------------------------------------------------------------

struct WriteRow {
    const char* name;
    bool track;
    std::int32_t sensitivity;
    bool logo;
    std::int32_t logoSpeed;
    bool picture;
    // Seconds, as the field shows them; the file holds milliseconds, so 3 is written as 3000.
    std::int32_t pictureSeconds;
    bool text;
    std::int32_t textSpeed;
    const char* file; // what an empty file holds after OK
};
void PrintTo(const WriteRow& r, std::ostream* os) {
    *os << r.name;
}

class DialogOk : public Dialog, public testing::WithParamInterface<WriteRow> {};

// In an empty file every key is new, so the file shows the order of the writes.
// Two patterns of the boxes: any two of them exchanged differ in one of them.
TEST_P(DialogOk, WritesTheEightValuesInOrder) {
    const auto& r = GetParam();
    // An empty text still creates the file; leaving the file out takes std::nullopt.
    Open("");
    Sets->MseTrckBox->SetChecked(r.track);
    Sets->MouseSens->SetValue(r.sensitivity);
    Sets->LogoBox->SetChecked(r.logo);
    Sets->LogoSpd->SetValue(r.logoSpeed);
    Sets->PicBox->SetChecked(r.picture);
    Sets->PicSpd->SetValue(r.pictureSeconds);
    Sets->TextBox->SetChecked(r.text);
    Sets->TextSpd->SetValue(r.textSpeed);
    // One click must both write the file and end the application. The whole text is compared, so
    // an extra key or a changed order fails as well as a wrong value.
    Sets->closebutton->UserClicked();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(ReadFile(Path()), testutil::NewFileText(r.file));
}

// In the first row logo and picture are both on, so exchanging them would go unseen; the second
// row has them on and off. Mouse tracking and text are likewise both off in the first row and
// differ in the second. The four numbers within a row all differ, so an exchanged pair shows there
// too.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogOk,
    testing::Values(WriteRow{"OffOnOnOff", false, 7, true, 50, true, 3, false, 75,
                             "[MOUSE SETTINGS]\nTrack=0\nSensitivity=7\n"
                             "[BM LOGO SETTINGS]\nShow=1\nSpeed=50\n"
                             "[BM PICTURE SETTINGS]\nShow=1\nSpeed=3000\n"
                             "[BRINDLEMOOR TEXT]\nShow=0\nSpeed=75\n"},
                    WriteRow{"OffOnOffOn", false, 9, true, 125, false, 4, true, 175,
                             "[MOUSE SETTINGS]\nTrack=0\nSensitivity=9\n"
                             "[BM LOGO SETTINGS]\nShow=1\nSpeed=125\n"
                             "[BM PICTURE SETTINGS]\nShow=0\nSpeed=4000\n"
                             "[BRINDLEMOOR TEXT]\nShow=1\nSpeed=175\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
