#pragma once

#include "framework/graphics/surface.h"

#include <cstdint>

namespace fw {

// A picture of some kind: its size, and its pixels when asked for them.
class Graphic {
public:
    virtual ~Graphic() = default;
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
    // The pixels, 0x00RRGGBB; decoded on first use where the picture is encoded.
    virtual const Surface& Pixels() const = 0;
};

} // namespace fw
