/*
 * Holds the tick; only changes made by code are passed to the native control.
 */
#include "framework/forms/checkbox.h"

namespace fw {

void CheckBox::SetChecked(bool checked) {
    checked_ = checked;
    if (Native()) Native()->SetChecked(checked);
}

void CheckBox::UserToggled(bool checked) {
    UserFocused();
    checked_ = checked;
}

} // namespace fw
