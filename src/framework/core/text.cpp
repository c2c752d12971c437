/*
 * Converts text to and from signed 32-bit numbers and does small byte-wise string work.
 * ParseInteger drops leading spaces and picks ParseHex or ParseDecimal by the prefix; both read
 * their digits through DigitValue and give an empty result at the first thing that does not fit.
 * StrToInt turns that empty result into an exception, StrToIntDef into the caller's default.
 */
#include "framework/core/text.h"

#include "framework/core/exceptions.h"

namespace fw {

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

int AnsiPos(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    const auto at = s.find(sub);
    // find counts from 0; adding 1 leaves 0 free to mean "not found", so "b" in "abc" gives 2.
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string IntToStr(std::int32_t value) {
    return std::to_string(value);
}

int DigitValue(char c, int base) {
    // Starting at base makes a character that matches no range fail the final test. The same test
    // refuses 'a' (10) in base 10.
    int d = base;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d < base ? d : -1;
}

namespace {

std::optional<std::int32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int d = DigitValue(c, 16);
        if (d < 0) return std::nullopt;
        // Leading zeros are not counted, so "$0000000001" still parses, as 1.
        if (significant > 0 || d != 0) ++significant;
        // A ninth significant digit would shift bits out of the 32-bit value.
        if (significant > 8) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // The bit pattern is kept: FFFFFFFF becomes -1.
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    // Accumulate as a magnitude; -2147483648 is the one value whose magnitude
    // does not fit the positive range.
    const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = DigitValue(c, 10);
        if (d < 0) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(d);
        // Testing after each digit keeps value small enough that the next multiplication cannot
        // overflow 64 bits, however long the text is.
        if (value > limit) return std::nullopt;
    }
    // Negated in 64 bits, because 2147483648 has no positive 32-bit form.
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                              : static_cast<std::int64_t>(value));
}

} // namespace

std::optional<std::int32_t> ParseInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    s.remove_prefix(i);
    if (s.empty()) return std::nullopt;
    // A bare "$" leaves no digits, which ParseHex refuses. "-$10" goes to ParseDecimal instead and
    // fails at the "$".
    if (s[0] == '$' || s[0] == 'x' || s[0] == 'X') return ParseHex(s.substr(1));
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return ParseHex(s.substr(2));
    if (s[0] == '+' || s[0] == '-') return ParseDecimal(s.substr(1), s[0] == '-');
    return ParseDecimal(s, false);
}

std::int32_t StrToInt(std::string_view s) {
    if (auto v = ParseInteger(s)) return *v;
    throw EConvertError(FormatMessage("'%s' is not a valid integer value", s));
}

std::int32_t StrToIntDef(std::string_view s, std::int32_t def) {
    return ParseInteger(s).value_or(def);
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // Without the cast, bytes from 0x80 up would compare as negative where char is signed, and
    // text ending in a non-ASCII letter would get no full stop.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

std::string FormatMessage(std::string_view templ, std::string_view arg) {
    std::string out(templ);
    // Only the first %s is replaced, and a %s inside arg stays as it is.
    if (const auto at = out.find("%s"); at != std::string::npos) out.replace(at, 2, arg);
    return out;
}

} // namespace fw
