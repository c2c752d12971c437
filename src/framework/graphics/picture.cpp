/*
 * Holds one graphic at a time and replaces it with an empty bitmap or a JPEG read from stored
 * data, calling OnChange after each replacement.
 */
#include "framework/graphics/picture.h"

#include "framework/core/exceptions.h"
#include "framework/graphics/dib.h"
#include "framework/graphics/jpegimage.h"

#include <string>
#include <string_view>

namespace fw {

fw::Bitmap& Picture::Bitmap() {
    auto* bitmap = dynamic_cast<fw::Bitmap*>(graphic_.get());
    if (!bitmap) {
        auto fresh = std::make_unique<fw::Bitmap>();
        bitmap = fresh.get();
        graphic_ = std::move(fresh);
        Changed();
    }
    bitmap->OnChange = [this] { Changed(); };
    return *bitmap;
}

void Picture::LoadFromData(std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() < 1u + data[0] + 4u)
        throw EInvalidGraphic("Picture data is not valid");
    const std::string_view name(reinterpret_cast<const char*>(data.data() + 1), data[0]);
    const std::size_t countAt = 1u + data[0];
    const std::uint32_t count = ReadU32(data, countAt);
    // The first check left room for the four count bytes, so this subtraction cannot wrap.
    if (count > data.size() - countAt - 4) throw EInvalidGraphic("Picture data is not valid");
    const auto body = data.subspan(countAt + 4, count);
    if (name != "TJPEGImage") throw EInvalidGraphic("Unknown picture class " + std::string(name));
    auto jpeg = std::make_unique<JpegImage>();
    // Loading comes before the old graphic is replaced, so data that raises EJPEG leaves the
    // picture as it was.
    jpeg->LoadFromBytes(body);
    graphic_ = std::move(jpeg);
    Changed();
}

} // namespace fw
