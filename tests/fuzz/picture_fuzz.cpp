// Pictures as a form layout stores them: a class name, a byte count and the
// data. Anything either loads or raises one of the framework's image errors.
#include "check.h"
#include "framework/core/exceptions.h"
#include "framework/graphics/graphic.h"
#include "framework/graphics/picture.h"
#include "framework/graphics/surface.h"
#include "jpeg_limit.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::Picture picture;
    int changes = 0;
    picture.OnChange = [&changes] { ++changes; };
    try {
        picture.LoadFromData(std::span(data, size));
    } catch (const fw::EInvalidGraphic&) {
        FUZZ_CHECK(picture.GetGraphic() == nullptr && changes == 0);
        return 0;
    } catch (const fw::EJPEG&) {
        FUZZ_CHECK(picture.GetGraphic() == nullptr && changes == 0);
        return 0;
    }
    const fw::Graphic* graphic = picture.GetGraphic();
    FUZZ_CHECK(graphic != nullptr && changes == 1);
    FUZZ_CHECK(picture.Width() == graphic->Width() && picture.Height() == graphic->Height());
    if (!fuzz::SmallEnoughToDecode(graphic->Width(), graphic->Height())) return 0;
    try {
        const fw::Surface& pixels = graphic->Pixels();
        FUZZ_CHECK(pixels.Width() == graphic->Width() && pixels.Height() == graphic->Height());
    } catch (const fw::EJPEG&) {
        // A header that reads does not promise that the rest of the data does.
    }
    return 0;
}
