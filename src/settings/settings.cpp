/*
 * Builds the settings dialog in code and carries values between its controls and the settings
 * file. The constructor makes the controls and then hooks up the handlers. FormCreate loads the
 * stored values and passes them to ShowValues, which the Defaults button uses as well. Values
 * travel back to the file only through the OK handler; Cancel just closes, and Defaults changes
 * what is displayed until OK is pressed.
 */
#include "settings/settings.h"

#include "framework/forms/application.h"
#include "framework/forms/button.h"
#include "framework/forms/checkbox.h"
#include "framework/forms/groupbox.h"
#include "framework/forms/label.h"
#include "framework/forms/spinedit.h"
#include "settingsfile/settingsfile.h"

TSets* Sets = nullptr;

namespace {

const fw::Font kTahoma{.Name = "Tahoma", .Height = -11, .Bold = false, .Color = fw::clBlack};
const fw::Font kGroupFont{.Name = "Tahoma", .Height = -13, .Bold = true, .Color = fw::clBlack};
const fw::Font kVersionFont{.Name = "Tahoma", .Height = -8, .Bold = true, .Color = fw::clBlack};

// Where a control stands in its parent: left, top, width, height.
struct Place4 {
    std::int32_t left, top, width, height;
};

// The form makes the control under its name, but the parent may be any control, so a group's
// contents are placed relative to the group and not to the form.
template <class T>
T* Place(TSets& form, const char* name, fw::Control* parent, Place4 at, const fw::Font& font) {
    auto* c = form.Make<T>(name);
    c->SetParent(parent);
    c->SetFont(font);
    c->SetBounds(at.left, at.top, at.width, at.height);
    return c;
}

} // namespace

TSets::TSets(fw::Application& app) : fw::Form(app, "Sets") {
    Caption = "Brindlemoor Screensaver Settings";
    Border = fw::BorderStyle::bsSingle;
    BorderIcons = fw::biSystemMenu;
    WindowPosition = fw::Position::poScreenCenter;
    Scaled = true;
    SetColor(fw::clBtnFace);
    SetDesignClientSize(373, 252);
    Font = kTahoma;

    // Font in here is the form's own member, so this relies on its having been assigned above.
    const auto button = [&](const char* name, Place4 r, const char* caption, int tab,
                            fw::Anchors anchors) {
        auto* b = Place<fw::Button>(*this, name, this, r, Font);
        b->SetCaption(caption);
        b->TabOrder = tab;
        b->SetAnchors(anchors);
        return b;
    };
    // A group: a frame holding a check box, a label and a spin edit.
    struct Row {
        const char* group;
        std::int32_t top;
        const char* caption;
        int tab;
        const char* box;
        const char* boxCaption;
        const char* label;
        std::int32_t labelWidth;
        const char* labelCaption;
        const char* spin;
        std::int32_t spinLeft, spinWidth, min, max, increment;
    };
    // The pointers come in by reference, so one call fills four of the form's members.
    const auto group = [&](const Row& r, fw::GroupBox*& g, fw::CheckBox*& box, fw::Label*& label,
                           fw::SpinEdit*& spin) {
        // The frames share one size and left edge. With tops of 10, 60, 110 and 160 and a height
        // of 41, 9 pixels stay free between one frame and the next.
        g = Place<fw::GroupBox>(*this, r.group, this, {10, r.top, 351, 41}, kGroupFont);
        g->SetCaption(r.caption);
        g->TabOrder = r.tab;
        box = Place<fw::CheckBox>(*this, r.box, g, {4, 16, 147, 17}, kTahoma);
        box->SetCaption(r.boxCaption);
        box->Alignment = fw::CheckAlignment::caption_left;
        box->TabOrder = 0;
        label = Place<fw::Label>(*this, r.label, g, {170, 16, r.labelWidth, 13}, kTahoma);
        label->SetCaption(r.labelCaption);
        spin = Place<fw::SpinEdit>(*this, r.spin, g, {r.spinLeft, 12, r.spinWidth, 22}, kTahoma);
        spin->MinValue = r.min;
        spin->MaxValue = r.max;
        spin->Increment = r.increment;
        spin->TabOrder = 1;
    };

    closebutton =
        button("closebutton", {148, 210, 75, 25}, "OK", 0, fw::akLeft | fw::akRight | fw::akBottom);
    // The values are positional and must follow the order of Row's fields. Here the spin edit
    // stands at left 300, is 41 wide and takes 0 to 100 in steps of 1.
    group({"GroupBox1", 10, "Mouse Settings", 1, "MseTrckBox", "Track Mouse Movement", "Label4",
           121, "Mouse Sensitivity (Pixels)", "MouseSens", 300, 41, 0, 100, 1},
          GroupBox1, MseTrckBox, Label4, MouseSens);
    group({"GroupBox2", 60, "Logo Settings", 2, "LogoBox", "Show Band Logo", "Label5", 97,
           "Logo Speed (mSecs)", "LogoSpd", 280, 61, 25, 1000, 25},
          GroupBox2, LogoBox, Label5, LogoSpd);
    group({"GroupBox3", 110, "Picture Settings", 3, "PicBox", "Show Band Picture", "Label1", 99,
           "Picture Speed (Secs)", "PicSpd", 280, 61, 1, 60, 1},
          GroupBox3, PicBox, Label1, PicSpd);
    group({"GroupBox4", 160, "Text Settings", 4, "TextBox", "Show Band Name Text", "Label2", 96,
           "Text Speed (mSecs)", "TextSpd", 280, 61, 25, 10000, 25},
          GroupBox4, TextBox, Label2, TextSpd);
    CancBtn = button("CancBtn", {250, 210, 75, 25}, "Cancel", 5, fw::akRight | fw::akBottom);
    DefBtn = button("DefBtn", {50, 210, 75, 25}, "Defaults", 6, fw::akLeft | fw::akBottom);
    VerLbl = Make<fw::Label>("VerLbl");
    VerLbl->SetParent(this);
    VerLbl->Alignment = fw::Alignment::taRightJustify;
    VerLbl->SetBounds(290, 240, 71, 11);
    VerLbl->SetFont(kVersionFont);
    VerLbl->SetCaption("Version 1.5");
    VerLbl->SetAnchors(fw::akRight | fw::akBottom);

    // FormCreate writes into the controls, so all of them have to exist before it can run.
    OnCreate = [this](fw::Component* s) { FormCreate(s); };
    closebutton->OnClick = [this](fw::Component* s) { closebuttonClick(s); };
    CancBtn->OnClick = [this](fw::Component* s) { CancBtnClick(s); };
    DefBtn->OnClick = [this](fw::Component* s) { DefBtnClick(s); };
}

// Loading also makes the file when it is missing, so opening the dialog may write to disk, and an
// exception from that write passes through here.
void TSets::FormCreate(fw::Component*) {
    ShowValues(LoadSettings(App().ExeName()));
}

void TSets::ShowValues(const SettingsValues& v) {
    // Track is on at exactly 1, while the picture and text flags are on from 1 upward: a stored 2
    // clears this box but ticks those two.
    MseTrckBox->SetChecked(v.Track == 1);
    MouseSens->SetValue(v.Sensitivity);
    if (MouseSens->Value() > 100) MouseSens->SetValue(100);
    LogoBox->SetChecked(v.LogoShow == 1);
    LogoSpd->SetValue(v.LogoSpeed);
    PicBox->SetChecked(v.PictureShow >= 1);
    // The picture's speed is stored in milliseconds and shown in whole seconds.
    PicSpd->SetValue(v.PictureSpeed / 1000);
    // Anything under 1000 milliseconds divides to 0 and is raised to one second. A stored 2500
    // appears as 2, so pressing OK without touching it writes back 2000.
    if (PicSpd->Value() < 1) PicSpd->SetValue(1);
    TextBox->SetChecked(v.TextShow >= 1);
    TextSpd->SetValue(v.TextSpeed);
    if (TextSpd->Value() < 25) TextSpd->SetValue(25);
}

void TSets::closebuttonClick(fw::Component*) {
    SettingsValues v;
    v.Track = MseTrckBox->Checked() ? 1 : 0;
    v.Sensitivity = MouseSens->Value();
    v.LogoShow = LogoBox->Checked() ? 1 : 0;
    v.LogoSpeed = LogoSpd->Value();
    v.PictureShow = PicBox->Checked() ? 1 : 0;
    // The product is formed in 64 bits, so it cannot overflow before the cast. The box's upper
    // limit of 60 gives 60000, which fits the field easily.
    v.PictureSpeed = static_cast<std::int32_t>(std::int64_t{PicSpd->Value()} * 1000);
    v.TextShow = TextBox->Checked() ? 1 : 0;
    v.TextSpeed = TextSpd->Value();
    // Storing comes before closing: when it raises, Close is not reached.
    StoreSettings(App().ExeName(), v);
    Close();
}

void TSets::CancBtnClick(fw::Component*) {
    Close();
}

// These are the built-in values of the settings table, not those of a file beside the program,
// from which a user's new file may have started.
void TSets::DefBtnClick(fw::Component*) {
    ShowValues(DefaultSettings());
}
