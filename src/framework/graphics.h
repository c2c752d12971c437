#pragma once

#include "framework/canvas.h"
#include "framework/resources.h"
#include "framework/surface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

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
    std::span<const std::uint8_t> Data() const { return data_; }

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

// The program's icon: one image of a Windows icon file, as 0xAARRGGBB pixels.
struct IconImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint32_t> Argb;
};

// Reads the first image of an icon file (8-bit or 32-bit). Raises EInvalidGraphic.
IconImage ReadIcon(std::span<const std::uint8_t> ico);

} // namespace fw
