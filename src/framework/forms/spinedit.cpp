/*
 * Keeps a number as the text of an edit field and converts it whenever the value is read. Typed
 * text is stored as it comes and limited on leaving the field, while arrow keys and buttons go
 * through Step, which limits at once. One timer repeats the step of a held button.
 */
#include "framework/forms/spinedit.h"

#include "framework/core/text.h"
#include "framework/forms/application.h"
#include "framework/forms/timer.h"

#include <algorithm>
#include <limits>

namespace fw {

SpinEdit::SpinEdit(Application& app, Component* owner, std::string name)
    : WinControl(app, owner, std::move(name)), repeat_(Make<Timer>()) {
    caption_.push_back('0'); // the field starts out showing 0
    repeat_->SetEnabled(false);
    repeat_->SetOnTimer([this] {
        repeat_->SetInterval(kRepeat);
        Step(repeatDirection_);
    });
}

std::int32_t SpinEdit::Limited(std::int64_t value) const {
    // Equal limits mean no range, leaving only the 32-bit bounds below.
    if (MinValue != MaxValue) value = std::clamp<std::int64_t>(value, MinValue, MaxValue);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t SpinEdit::Value() {
    if (const auto v = ParseInteger(Text())) return *v;
    SetText(IntToStr(MinValue));
    return MinValue;
}

void SpinEdit::SetValue(std::int32_t value) {
    SetText(IntToStr(Limited(value)));
}

void SpinEdit::Step(int direction) {
    if (ReadOnly) {
        App().GetBackend().Beep();
        return;
    }
    // Added in 64 bits, so that 2147483647 plus 1 is limited to the maximum instead of
    // overflowing.
    SetValue(Limited(std::int64_t{Value()} + std::int64_t{direction} * Increment));
}

void SpinEdit::DoExit() {
    const std::int32_t v = Value();
    // Text whose value is within the limits stays as the user typed it.
    if (Limited(v) != v) SetValue(v);
}

bool SpinEdit::Permits(EditAction action, std::string_view text) const {
    if (action != EditAction::Type) return false;
    // More than one byte is a letter of another alphabet, a composed accent or
    // an input method's whole word: none of them a digit.
    if (text.size() != 1) return false;
    const char ch = text.front();
    const auto c = static_cast<unsigned char>(ch);
    // Control keys such as Backspace pass, but Enter does not.
    return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || (c < 32 && ch != '\r');
}

void SpinEdit::UserEdited(std::string text) {
    UserFocused();
    caption_ = std::move(text); // the field already shows it
}

void SpinEdit::UserArrowKey(int direction) {
    UserFocused();
    Step(direction);
}

void SpinEdit::UserButton(int direction, bool pressed) {
    if (!pressed) {
        repeat_->SetEnabled(false);
        return;
    }
    UserFocused();
    repeatDirection_ = direction;
    Step(direction);
    // A tick leaves the interval at kRepeat, so each press must restore the longer first delay.
    repeat_->SetInterval(kFirstRepeat);
    repeat_->SetEnabled(true);
}

} // namespace fw
