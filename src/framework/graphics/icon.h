#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace fw {

// The program's icon: one image of a Windows icon file, as 0xAARRGGBB pixels.
struct IconImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint32_t> Argb;
};

// Reads the first image of an icon file (8-bit or 32-bit). Raises EInvalidGraphic.
IconImage ReadIcon(std::span<const std::uint8_t> ico);

} // namespace fw
