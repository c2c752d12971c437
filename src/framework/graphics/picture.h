#pragma once

#include "framework/graphics/bitmap.h"
#include "framework/graphics/graphic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace fw {

// What an image control holds: no picture, a bitmap or a JPEG.
class Picture {
public:
    Graphic* GetGraphic() const { return graphic_.get(); }
    std::int32_t Width() const { return graphic_ ? graphic_->Width() : 0; }
    std::int32_t Height() const { return graphic_ ? graphic_->Height() : 0; }

    // The picture as a bitmap: a new, empty one replaces anything else it held.
    fw::Bitmap& Bitmap();
    // A picture as a form layout stores it: the class name's length in one
    // byte, the class name, the data's byte count (four bytes, little-endian),
    // then the data.
    void LoadFromData(std::span<const std::uint8_t> data);

    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }
    std::unique_ptr<Graphic> graphic_;
};

} // namespace fw
