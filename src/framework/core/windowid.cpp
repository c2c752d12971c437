/*
 * Reads a window id from text by trimming blanks, choosing the base from the prefix and adding up
 * digits with DigitValue.
 */
#include "framework/core/windowid.h"

#include "framework/core/text.h"

namespace fw {

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

std::optional<std::uint64_t> ParseWindowId(std::string_view text) {
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    int base = 10;
    // More than two characters are required, so a bare "0x" stays decimal and fails at its "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t id = 0;
    for (char c : text) {
        const int d = DigitValue(c, base);
        if (d < 0) return std::nullopt;
        id = id * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        // Checked per digit, so long input cannot wrap the 64-bit id.
        if (id > 0xFFFFFFFFu) return std::nullopt;
    }
    if (id == 0) return std::nullopt;
    return id;
}

} // namespace fw
