// Device-independent bitmaps: any data either loads as a picture of a sane size
// or raises the framework's error, never reading past its end.
#include "check.h"
#include "framework/core/exceptions.h"
#include "framework/graphics/bitmap.h"
#include "framework/graphics/surface.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::Bitmap bitmap;
    try {
        bitmap.LoadFromDib(std::span(data, size));
    } catch (const fw::EInvalidGraphic& e) {
        FUZZ_CHECK(e.Message() == "Bitmap image is not valid");
        return 0;
    }
    const fw::Surface& pixels = bitmap.Pixels();
    FUZZ_CHECK(bitmap.Width() > 0 && bitmap.Width() <= 32768);
    FUZZ_CHECK(bitmap.Height() > 0 && bitmap.Height() <= 32768);
    FUZZ_CHECK(pixels.Width() == bitmap.Width() && pixels.Height() == bitmap.Height());
    for (std::int32_t y = 0; y < pixels.Height(); ++y) {
        for (std::int32_t x = 0; x < pixels.Width(); ++x)
            FUZZ_CHECK((pixels.Pixel(x, y) >> 24) == 0);
    }
    return 0;
}
