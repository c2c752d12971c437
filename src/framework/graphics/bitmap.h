#pragma once

#include "framework/files/resources.h"
#include "framework/graphics/canvas.h"
#include "framework/graphics/graphic.h"
#include "framework/graphics/surface.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace fw {

// A picture held as plain pixels, with a canvas to draw on it or copy from it.
class Bitmap final : public Graphic {
public:
    Bitmap() : canvas_(surface_) {}

    std::int32_t Width() const override { return surface_.Width(); }
    std::int32_t Height() const override { return surface_.Height(); }
    const Surface& Pixels() const override { return surface_; }
    Surface& GetSurface() { return surface_; }
    fw::Canvas& Canvas() { return canvas_; }
    const fw::Canvas& Canvas() const { return canvas_; }

    // A device-independent bitmap (header, colour table, rows) without a file
    // header. Raises EInvalidGraphic "Bitmap image is not valid".
    void LoadFromDib(std::span<const std::uint8_t> dib);
    // Raises EResNotFound when the program carries no resource of that name.
    void LoadFromResourceName(const Resources& resources, std::string_view name);
    // Takes another picture's pixels, decoding them if need be.
    void Assign(const Graphic& source);

    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }
    Surface surface_;
    fw::Canvas canvas_;
};

} // namespace fw
