// Byte-exact writers for the file formats the program ships.
#pragma once

#include "image.h"
#include "palette.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class QImage;

namespace artwork {

using Bytes = std::vector<std::uint8_t>;

// An 8-bit palettised image, row-major, top row first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> px;

    IndexedImage() = default;
    IndexedImage(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w) * h, 0) {}
    std::uint8_t& At(int x, int y) { return px[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t At(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
};

// Packed DIB without a file header: BITMAPINFOHEADER, 256-entry colour table, bottom-up rows
// padded to four bytes. This is the body of a Windows RT_BITMAP resource.
Bytes EncodeDib8(const IndexedImage& img, const Palette& pal);

// A one-image .ico: 8-bit colour image with an all-zero (fully opaque) AND mask.
Bytes EncodeIco8(const IndexedImage& img, const Palette& pal);

// Baseline JFIF 1.01 at 96 dpi, YCbCr 4:2:0, libjpeg's standard tables scaled for `quality`,
// standard Huffman tables, integer DCT.
Bytes EncodeJpeg(const RgbImage& img, int quality);

// PNG through Qt's writer (no text or time chunks are written).
Bytes EncodePng(const QImage& img);

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

// Little-endian readers for checking written files.
std::uint16_t Le16(const Bytes& b, std::size_t at);
std::uint32_t Le32(const Bytes& b, std::size_t at);

} // namespace artwork
