#pragma once

#include "framework/forms/control.h"
#include "framework/graphics/font.h"

#include <optional>
#include <string>

namespace fw {

enum class Alignment { taLeftJustify, taRightJustify, taCenter };

// A windowless line of text. With AutoSize (the default) it takes the size of
// its text whenever the text or the font changes, keeping its left edge (its
// right edge when right-aligned).
class Label : public Control {
public:
    Label(Application& app, Component* owner, std::string name = {});

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    const fw::Font& Font() const { return font_; }
    void SetFont(const fw::Font& font);
    // Font.Size in points; 0 asks for the platform's default height.
    void SetFontSize(std::int32_t points);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool Transparent = false;
    fw::Alignment Alignment = fw::Alignment::taLeftJustify;

    // The font is scaled with the bounds; an auto-sized label then takes the size
    // of its text in that font, which need not be its design size times the scale.
    void ChangeScale(const Scale& s) override;
    void KeepDesign() override;

    bool IsGraphic() const override { return true; }
    void Paint(fw::Canvas& canvas, const Rect& clip) override;

private:
    void AdjustBounds();

    std::string caption_;
    fw::Font font_;
    std::optional<fw::Font> designFont_;
    bool autoSize_ = true;
};

} // namespace fw
