#pragma once

#include <cstdint>

namespace fuzz {

// A JPEG's header may claim up to 32768 x 32768 pixels, and a full decode makes
// room for all of them (4 GiB) before it finds the data missing. That is beyond
// what a fuzzer may allocate, so only pictures of at most a million pixels are
// decoded whole; the header is read for every input.
inline bool SmallEnoughToDecode(std::int32_t width, std::int32_t height) {
    return std::int64_t{width} * height <= (1 << 20);
}

} // namespace fuzz
