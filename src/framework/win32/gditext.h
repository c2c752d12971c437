#pragma once

#include "framework/forms/backend.h"
#include "framework/graphics/font.h"
#include "framework/win32/handles.h"
#include "framework/win32/surfacebitmap.h"

#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace fw::win32 {

// Text through GDI: the fonts the program asks for, made once each, text
// measured in them and drawn onto a surface.
class GdiText {
public:
    GdiText();
    ~GdiText();
    GdiText(const GdiText&) = delete;
    GdiText& operator=(const GdiText&) = delete;

    // The GDI font for a framework font, alive as long as this object.
    FontHandle Get(const Font& font);

    TextExtent Measure(const Font& font, std::string_view text);
    // Draws over what the surface holds in the clip rectangle; origin is the top
    // left of the text's cell.
    void Draw(Surface& surface, const Rect& clip, Point origin, const Font& font,
              std::string_view text);
    // The character height of the font GDI gives for a height of 0.
    std::int32_t DefaultHeight();

private:
    using Key = std::tuple<std::string, std::int32_t, bool>;
    std::map<Key, FontHandle> fonts_;
    // Where text is drawn, over a copy of the surface, and measured: GDI may make
    // a font up differently for a DC of another kind (a monochrome one), with
    // other widths.
    DibDc scratch_;
};

} // namespace fw::win32
