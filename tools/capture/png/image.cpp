/*
 * Builds, crops, compares and shrinks row-major pixel images. Operations return new values and
 * leave their inputs alone, and sizes that do not fit together are reported by exceptions. A
 * rectangle from ChangedRect lies inside both images, so it can be handed straight to Crop, which
 * is how the APNG encoder uses the pair.
 */
#include "bm/png.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace bm::png {

namespace {
// The sign check comes before the casts, since -1 would turn into a huge count. Zero is allowed
// and gives an empty image.
std::size_t Area(int w, int h) {
    if (w < 0 || h < 0) throw std::invalid_argument("image size must not be negative");
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}
} // namespace

Image::Image(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(Area(w, h), fill) {}

Image::Image(int w, int h, std::vector<std::uint32_t> px)
    : width(w), height(h), pixels(std::move(px)) {
    // Tests the member, because px has already been moved from.
    if (pixels.size() != Area(w, h))
        throw std::invalid_argument("pixel count does not match the image size");
}

Image Image::Crop(int x, int y, int w, int h) const {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width || y + h > height)
        throw std::out_of_range("crop rectangle lies outside the image");
    Image out(w, h);
    for (int row = 0; row < h; ++row) {
        // Source rows are width apart, rows of the copy only w apart.
        const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(y + row) * width + x;
        std::copy(from, from + w, out.pixels.begin() + static_cast<std::ptrdiff_t>(row) * w);
    }
    return out;
}

std::optional<Rect> ChangedRect(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height)
        throw std::invalid_argument("changedRect needs images of the same size");
    // The bounds start inside out, so the first differing row sets all four; bottom stays -1 if no
    // pixel differs.
    int left = a.width, right = -1, top = a.height, bottom = -1;
    for (int y = 0; y < a.height; ++y) {
        const std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width);
        int first = -1, last = -1;
        for (int x = 0; x < a.width; ++x) {
            if (a.pixels[base + static_cast<std::size_t>(x)] !=
                b.pixels[base + static_cast<std::size_t>(x)]) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) return std::nullopt;
    // Bounds are inclusive, hence the + 1: columns 2 to 5 give a width of 4.
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

Image ScaleDown(const Image& image, int factor) {
    if (factor < 1) throw std::invalid_argument("scale-down factor must be at least 1");
    if (factor == 1) return image;
    // Rounds up: width 10 with factor 4 gives 3 columns, the last averaging only input columns 8
    // and 9.
    const int outW = (image.width + factor - 1) / factor;
    const int outH = (image.height + factor - 1) / factor;
    Image out(outW, outH);
    for (int oy = 0; oy < outH; ++oy) {
        for (int ox = 0; ox < outW; ++ox) {
            // n counts the pixels really present in the box. Each box starts inside the image, so
            // n is at least 1 when it is used as a divisor.
            unsigned long r = 0, g = 0, b = 0, n = 0;
            const int yEnd = std::min(image.height, (oy + 1) * factor);
            const int xEnd = std::min(image.width, (ox + 1) * factor);
            for (int y = oy * factor; y < yEnd; ++y) {
                for (int x = ox * factor; x < xEnd; ++x) {
                    const std::uint32_t p = image.At(x, y);
                    r += (p >> 16) & 0xff;
                    g += (p >> 8) & 0xff;
                    b += p & 0xff;
                    ++n;
                }
            }
            // Round half up.
            r = (r * 2 + n) / (2 * n);
            // A sum of 10 over 4 pixels gives (20 + 4) / 8 = 3 for the mean 2.5.
            g = (g * 2 + n) / (2 * n);
            b = (b * 2 + n) / (2 * n);
            out.At(ox, oy) = static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
        }
    }
    return out;
}

} // namespace bm::png
