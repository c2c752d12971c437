#pragma once

#include "framework/qt/nativecontrols.h"

#include <memory>

namespace fw {
class SpinEdit;
}

namespace fw::qt {

// A spin edit's field with its two buttons, inside parent.
std::unique_ptr<QtControl> CreateSpinEditControl(SpinEdit& control, QWidget* parent,
                                                 MessageLoop& loop);

} // namespace fw::qt
