#pragma once

#include "framework/forms/wincontrol.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

class Timer;

// An edit field for a whole number with up and down buttons.
//  - Reading Value converts the text; text that is no whole number becomes the
//    text of MinValue, and so does the value.
//  - Setting Value limits it to MinValue..MaxValue when the two differ.
//  - Leaving the field limits what was typed.
//  - The arrow keys and the buttons step by Increment; a button held down
//    repeats after 400 ms, then every 100 ms.
//  - Typing lets through digits, "+", "-" and control keys; paste, cut and
//    dropped text do nothing, nor does text composed of several characters.
class SpinEdit : public WinControl {
public:
    SpinEdit(Application& app, Component* owner, std::string name = {});
    ControlKind Kind() const override { return ControlKind::SpinEdit; }

    std::int32_t MinValue = 0;
    std::int32_t MaxValue = 0;
    std::int32_t Increment = 1;
    bool ReadOnly = false;

    const std::string& Text() const { return caption_; }
    void SetText(std::string text) { SetCaption(std::move(text)); }
    std::int32_t Value();
    void SetValue(std::int32_t value);

    // One step up (+1) or down (-1).
    void Step(int direction);
    void DoExit() override;

    // What the user may do to the field's text, besides stepping: type (text is
    // what the key, a dead key's composition or an input method would put in:
    // one character, and only digits, "+", "-" and control keys get through),
    // paste, cut, or drop text on it (never, by whatever route). The backend asks
    // before it lets any of these happen.
    enum class EditAction { Type, Paste, Cut, Drop };
    bool Permits(EditAction action, std::string_view text = {}) const;

    // What the platform reports of the user.
    void UserEdited(std::string text);
    void UserArrowKey(int direction);
    void UserButton(int direction, bool pressed);

    static constexpr std::uint32_t kFirstRepeat = 400;
    static constexpr std::uint32_t kRepeat = 100;

private:
    std::int32_t Limited(std::int64_t value) const;

    Timer* repeat_;
    int repeatDirection_ = 0;
};

} // namespace fw
