/*
 * Replaces a bitmap's pixels from a DIB, a resource or another picture, and reports the change
 * once the new pixels are in place.
 */
#include "framework/graphics/bitmap.h"

#include "framework/graphics/dib.h"

namespace fw {

void Bitmap::LoadFromDib(std::span<const std::uint8_t> dib) {
    const DibLayout l = ParseDib(dib, false);
    DecodeDib(dib, l, surface_);
    Changed();
}

void Bitmap::LoadFromResourceName(const Resources& resources, std::string_view name) {
    LoadFromDib(resources.Find(name));
}

void Bitmap::Assign(const Graphic& source) {
    if (&source == this) return;
    surface_ = source.Pixels();
    Changed();
}

} // namespace fw
