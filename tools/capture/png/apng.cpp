/*
 * Turns a run of equally sized frames into one APNG byte stream. AddFrame checks a frame, finds
 * the part that changed since the frame before, and appends a control chunk and then the
 * compressed pixels to body_. Finish wraps that body in the signature, IHDR, acTL and IEND; acTL
 * holds the frame count, so the head of the file is only put together there. Finish changes no
 * state, so more frames may be added after it.
 */
#include "bm/png.h"

#include <algorithm>
#include <stdexcept>

namespace bm::png {

namespace {
// Image data is split into chunks of this size; readers handle any split, and smaller
// chunks keep single allocations in decoders modest.
constexpr std::size_t kMaxChunkData = 256 * 1024;
} // namespace

ApngEncoder::ApngEncoder(int width, int height, std::uint32_t numPlays)
    : width_(width), height_(height), numPlays_(numPlays) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("APNG canvas must not be empty");
}

// Must run before AddImageData for the same frame, as fcTL and fdAT take their numbers from one
// shared counter in file order. Two frames of one data chunk each give fcTL 0, fcTL 1, fdAT 2;
// IDAT takes no number.
void ApngEncoder::AddFrameControl(const Rect& region, unsigned delayMs) {
    std::vector<std::uint8_t> fctl;
    detail::AppendU32(fctl, sequence_++);
    detail::AppendU32(fctl, static_cast<std::uint32_t>(region.width));
    detail::AppendU32(fctl, static_cast<std::uint32_t>(region.height));
    detail::AppendU32(fctl, static_cast<std::uint32_t>(region.x));
    detail::AppendU32(fctl, static_cast<std::uint32_t>(region.y));
    // The field has 16 bits. Without the clamp, a delay of 70000 would wrap to 4464.
    detail::AppendU16(fctl, static_cast<std::uint16_t>(std::min(delayMs, 65535u)));
    detail::AppendU16(fctl, 1000); // delay denominator: milliseconds
    // NONE leaves this frame on the canvas, which the next frame's partial rectangle relies on.
    fctl.push_back(0);             // dispose op: NONE
    fctl.push_back(0);             // blend op: SOURCE
    detail::AppendChunk(body_, "fcTL", fctl);
}

void ApngEncoder::AddImageData(const std::vector<std::uint8_t>& zdata, bool first) {
    // 600000 bytes become chunks of 262144, 262144 and 75712.
    for (std::size_t at = 0; at < zdata.size(); at += kMaxChunkData) {
        const std::size_t n = std::min(kMaxChunkData, zdata.size() - at);
        const auto from = zdata.begin() + static_cast<std::ptrdiff_t>(at);
        if (first) {
            detail::AppendChunk(body_, "IDAT",
                                std::vector<std::uint8_t>(from, from + static_cast<long>(n)));
        } else {
            std::vector<std::uint8_t> fdat;
            detail::AppendU32(fdat, sequence_++);
            fdat.insert(fdat.end(), from, from + static_cast<long>(n));
            detail::AppendChunk(body_, "fdAT", fdat);
        }
    }
}

void ApngEncoder::AddFrame(const Image& frame, unsigned delayMs) {
    if (frame.width != width_ || frame.height != height_)
        throw std::invalid_argument("APNG frame size differs from the canvas");
    if (frame.pixels.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
        throw std::invalid_argument("APNG frame pixel count does not match its size");
    if (frames_ == 0) {
        AddFrameControl(Rect{0, 0, width_, height_}, delayMs);
        AddImageData(detail::CompressedScanlines(frame), true);
    } else {
        // An unchanged frame still needs a frame of its own to keep the timing; one
        // repeated pixel is the smallest there is.
        const Rect region = ChangedRect(previous_, frame).value_or(Rect{0, 0, 1, 1});
        AddFrameControl(region, delayMs);
        AddImageData(detail::CompressedScanlines(
                         frame.Crop(region.x, region.y, region.width, region.height)),
                     false);
    }
    // Keeps the full frame, not the crop, because the next comparison covers the whole canvas.
    previous_ = frame;
    ++frames_;
}

std::vector<std::uint8_t> ApngEncoder::Finish() const {
    if (frames_ == 0) throw std::logic_error("an APNG needs at least one frame");
    std::vector<std::uint8_t> out(std::begin(detail::kSignature), std::end(detail::kSignature));
    detail::AppendChunk(out, "IHDR", detail::HeaderChunk(width_, height_));
    std::vector<std::uint8_t> actl;
    detail::AppendU32(actl, static_cast<std::uint32_t>(frames_));
    detail::AppendU32(actl, numPlays_);
    // acTL has to precede the first IDAT for readers to treat the file as animated, so it goes in
    // ahead of body_.
    detail::AppendChunk(out, "acTL", actl);
    out.insert(out.end(), body_.begin(), body_.end());
    detail::AppendChunk(out, "IEND", {});
    return out;
}

} // namespace bm::png
