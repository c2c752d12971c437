#pragma once

#include "framework/graphics/graphic.h"
#include "framework/graphics/surface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fw {

// A JPEG picture: its data as stored, its size from the header, and its pixels
// decoded with libjpeg only when something needs them.
class JpegImage final : public Graphic {
public:
    // Keeps the data and reads its header. Raises EJPEG "JPEG error #<n>".
    void LoadFromBytes(std::span<const std::uint8_t> data);

    std::int32_t Width() const override { return width_; }
    std::int32_t Height() const override { return height_; }
    const Surface& Pixels() const override;
    bool Decoded() const { return decoded_; }

private:
    std::vector<std::uint8_t> data_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    mutable Surface pixels_;
    mutable bool decoded_ = false;
};

// Reads a JPEG's size from its header, or decodes it whole into out. Raises EJPEG.
void ReadJpeg(std::span<const std::uint8_t> data, std::int32_t& width, std::int32_t& height,
              Surface* out);

} // namespace fw
