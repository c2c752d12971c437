// A small, deterministic PNG and animated PNG (APNG) encoder for screen captures.
//
// Images are 8-bit RGB; pixels are given as 0x00RRGGBB words, row-major, top row first.
// The output never carries time or text chunks, so the same pixels always give the
// same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace bm::png {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, width * height of them

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0);
    Image(int w, int h, std::vector<std::uint32_t> px);

    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    std::uint32_t& At(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    // The sub-image [x, x + w) x [y, y + h); the rectangle must lie inside this image.
    Image Crop(int x, int y, int w, int h) const;

    friend bool operator==(const Image&, const Image&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The smallest rectangle holding every pixel in which `a` and `b` differ, or nothing when
// they are equal. Both images must have the same size.
std::optional<Rect> ChangedRect(const Image& a, const Image& b);

// Reduces the image by an integer factor, each output pixel being the rounded mean of a
// factor x factor box of input pixels, per channel. Boxes on the right and bottom edges
// that run past the image average only the pixels that exist, so the output is
// ceil(width / factor) x ceil(height / factor). A factor of 1 returns a copy.
Image ScaleDown(const Image& image, int factor);

// A complete PNG file (colour type 2, 8 bits per channel, not interlaced).
std::vector<std::uint8_t> EncodePng(const Image& image);

// Builds an APNG frame by frame. The first frame is also the default image, so viewers
// that do not know APNG show it. Later frames are stored as the rectangle that changed
// since the frame before, with dispose op NONE and blend op SOURCE.
class ApngEncoder {
public:
    // numPlays 0 means loop forever.
    ApngEncoder(int width, int height, std::uint32_t numPlays = 0);

    // Every frame has the canvas size. The delay is how long this frame stays on screen
    // (milliseconds, at most 65535).
    void AddFrame(const Image& frame, unsigned delayMs);

    std::size_t FrameCount() const { return frames_; }

    // The whole file. Needs at least one frame.
    std::vector<std::uint8_t> Finish() const;

private:
    void AddFrameControl(const Rect& region, unsigned delayMs);
    void AddImageData(const std::vector<std::uint8_t>& zdata, bool first);

    int width_;
    int height_;
    std::uint32_t numPlays_;
    std::uint32_t sequence_ = 0;
    std::size_t frames_ = 0;
    Image previous_;
    std::vector<std::uint8_t> body_; // fcTL / IDAT / fdAT chunks in file order
};

// Writes bytes to a file; throws std::runtime_error naming the path and the reason.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

namespace detail {
// Exposed for the APNG encoder and for tests.
void AppendChunk(std::vector<std::uint8_t>& out, const char type[4],
                 const std::vector<std::uint8_t>& data);
void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t v);
void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t v);
std::vector<std::uint8_t> HeaderChunk(int width, int height);
// Filtered and deflated scanlines of the image (the payload of IDAT or fdAT).
std::vector<std::uint8_t> CompressedScanlines(const Image& image);
extern const std::uint8_t kSignature[8];
} // namespace detail

} // namespace bm::png
