#pragma once

#include "framework/forms/wincontrol.h"

namespace fw {

// A frame with a caption around other controls; it takes no focus itself.
class GroupBox : public WinControl {
public:
    using WinControl::WinControl;
    ControlKind Kind() const override { return ControlKind::GroupBox; }
    bool TabStop() const override { return false; }
};

} // namespace fw
