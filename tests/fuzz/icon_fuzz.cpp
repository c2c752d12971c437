// Icon files: any data either gives one image whose pixels fill its size, or
// raises the framework's error, never reading past its end.
#include "check.h"
#include "framework/core/exceptions.h"
#include "framework/graphics/icon.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::IconImage icon;
    try {
        icon = fw::ReadIcon(std::span(data, size));
    } catch (const fw::EInvalidGraphic&) {
        return 0;
    }
    FUZZ_CHECK(icon.Width > 0 && icon.Height > 0);
    FUZZ_CHECK(icon.Argb.size() == static_cast<std::size_t>(icon.Width) * icon.Height);
    return 0;
}
