#pragma once

#include "framework/forms/wincontrol.h"

namespace fw {

// A push button.
class Button : public WinControl {
public:
    using WinControl::WinControl;
    ControlKind Kind() const override { return ControlKind::Button; }
    NotifyEvent OnClick;
    // A click, from the user or from code: the handler runs.
    void Click();
    // The user clicked: the button takes the focus first, as a click does.
    void UserClicked();
};

} // namespace fw
