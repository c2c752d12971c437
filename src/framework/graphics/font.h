#pragma once

#include "framework/core/geometry.h"

#include <cstdint>
#include <string>

namespace fw {

inline constexpr std::int32_t kPixelsPerInch = 96;

// Multiplies and divides, rounding half away from zero, as the platform's
// MulDiv does.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);

// A font as a control asks for it. A negative height is the character height
// in pixels (without internal leading), a positive one the cell height, 0 the
// platform's default.
struct Font {
    std::string Name = "Tahoma";
    std::int32_t Height = -11;
    bool Bold = false;
    fw::Color Color = clBlack;

    // Size in points at 96 pixels an inch.
    std::int32_t Size() const { return -MulDiv(Height, 72, kPixelsPerInch); }
    void SetSize(std::int32_t points) { Height = -MulDiv(points, kPixelsPerInch, 72); }

    friend bool operator==(const Font&, const Font&) = default;
};

} // namespace fw
