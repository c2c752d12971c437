#pragma once

#include "framework/forms/wincontrol.h"

namespace fw {

enum class CheckAlignment { caption_right, caption_left };

// A box the user ticks and unticks, with its caption beside it.
class CheckBox : public WinControl {
public:
    using WinControl::WinControl;
    ControlKind Kind() const override { return ControlKind::CheckBox; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    // Where the caption stands beside the box.
    CheckAlignment Alignment = CheckAlignment::caption_right;
    // The user ticked or unticked the box.
    void UserToggled(bool checked);

private:
    bool checked_ = false;
};

} // namespace fw
