/*
 * Runs the click handler, taking the focus first for user clicks.
 */
#include "framework/forms/button.h"

namespace fw {

void Button::Click() {
    if (OnClick) OnClick(this);
}

void Button::UserClicked() {
    UserFocused();
    Click();
}

} // namespace fw
