/*
 * Declares the dialog through which the user edits the stored settings. The constructor sets the
 * control pointers, and the handlers use them without checking, so each must be set before an
 * event arrives.
 */
#pragma once

#include "framework/forms/form.h"
#include "settingsfile/settingsfile.h"

namespace fw {
class Application;
class Button;
class CheckBox;
class GroupBox;
class Label;
class SpinEdit;
} // namespace fw

// The settings dialog: the eight settings in four groups, stored on OK.
class TSets : public fw::Form {
public:
    explicit TSets(fw::Application& app);

    fw::Button* closebutton;
    fw::CheckBox* MseTrckBox;
    fw::GroupBox* GroupBox1;
    fw::SpinEdit* MouseSens;
    fw::Label* Label4;
    fw::GroupBox* GroupBox2;
    fw::Label* Label5;
    fw::CheckBox* LogoBox;
    fw::SpinEdit* LogoSpd;
    fw::GroupBox* GroupBox3;
    fw::Label* Label1;
    fw::CheckBox* PicBox;
    fw::SpinEdit* PicSpd;
    fw::GroupBox* GroupBox4;
    fw::Label* Label2;
    fw::CheckBox* TextBox;
    fw::SpinEdit* TextSpd;
    fw::Label* VerLbl;
    fw::Button* CancBtn;
    fw::Button* DefBtn;

    void FormCreate(fw::Component* Sender);
    void closebuttonClick(fw::Component* Sender);
    void CancBtnClick(fw::Component* Sender);
    void DefBtnClick(fw::Component* Sender);

private:
    // Fills the controls and pulls some out-of-range values back to their limits; loading and the
    // Defaults button share it.
    void ShowValues(const SettingsValues& values);
};

extern TSets* Sets;
