// JPEG data: the header's size and the full decode agree, and damaged data
// raises the framework's error, never anything else.
#include "check.h"
#include "framework/core/exceptions.h"
#include "framework/graphics/jpegimage.h"
#include "framework/graphics/surface.h"
#include "jpeg_limit.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span bytes(data, size);
    std::int32_t width = 0, height = 0;
    // Only EJPEG is caught here and below, so any other exception escapes and ends the fuzz run as
    // a failure.
    try {
        fw::ReadJpeg(bytes, width, height, nullptr);
    } catch (const fw::EJPEG&) {
        return 0;
    }
    FUZZ_CHECK(width > 0 && width <= 32768 && height > 0 && height <= 32768);
    // 1024 x 1024 is exactly the limit and still gets the full decode; 1025 x 1024 stops here.
    if (!fuzz::SmallEnoughToDecode(width, height)) return 0;

    fw::Surface pixels;
    std::int32_t w = 0, h = 0;
    try {
        fw::ReadJpeg(bytes, w, h, &pixels);
    } catch (const fw::EJPEG&) {
        // A decode that fails part way must not leave a half-filled surface behind.
        FUZZ_CHECK(pixels.Empty());
        return 0;
    }
    FUZZ_CHECK(w == width && h == height);
    FUZZ_CHECK(pixels.Width() == width && pixels.Height() == height);
    // The top byte of each pixel must be zero: 0x00FF8040 passes, 0xFF000000 fails.
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x)
            FUZZ_CHECK((pixels.Pixel(x, y) >> 24) == 0);
    }
    return 0;
}
