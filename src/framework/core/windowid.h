#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fw {

// A window id as screen-saver hosts write it for their savers: decimal
// (xsecurelock) or hexadecimal after "0x" (XScreenSaver), blanks around it
// allowed. Nothing for any other text, for 0 and for an id past 32 bits.
std::optional<std::uint64_t> ParseWindowId(std::string_view text);

} // namespace fw
