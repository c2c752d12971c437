// The whole-number text rules: ParseInteger against a reading of the text's
// shape made here with string comparisons only, and the strict and lenient
// conversions against ParseInteger.
#include "check.h"
#include "framework/core/exceptions.h"
#include "framework/core/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The digits without leading zeros, lower-cased; "0" when nothing is left.
std::string Significant(std::string_view digits) {
    const auto first = digits.find_first_not_of('0');
    std::string out(first == std::string_view::npos ? "0" : digits.substr(first));
    for (char& c : out) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// What the text should give, found from its characters: for a decimal number,
// its canonical text; for a hexadecimal one, its significant digits.
struct Expected {
    bool valid = false;
    bool hex = false;
    std::string text;
};

Expected FromHex(std::string_view digits) {
    for (char c : digits) {
        if (!IsHexDigit(c)) return {};
    }
    const std::string sig = Significant(digits);
    return {!digits.empty() && sig.size() <= 8, true, sig};
}

Expected FromDecimal(std::string_view digits, bool negative) {
    for (char c : digits) {
        if (!IsDecimalDigit(c)) return {};
    }
    const std::string sig = Significant(digits);
    // Equal lengths of digits compare as their numbers do.
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    const bool fits = sig.size() < limit.size() || (sig.size() == limit.size() && sig <= limit);
    const bool minus = negative && sig != "0";
    return {!digits.empty() && fits, false, (minus ? "-" : "") + sig};
}

Expected Classify(std::string_view s) {
    s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
    if (s.starts_with("0x") || s.starts_with("0X")) return FromHex(s.substr(2));
    if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) return FromHex(s.substr(1));
    if (s.starts_with('-')) return FromDecimal(s.substr(1), true);
    if (s.starts_with('+')) return FromDecimal(s.substr(1), false);
    return FromDecimal(s, false);
}

std::string HexText(std::int32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    return buf;
}

void CheckConversions(std::string_view s, const std::optional<std::int32_t>& parsed) {
    // Two different defaults: a parsed value that happened to equal one of them
    // cannot hide a fallback.
    FUZZ_CHECK(fw::StrToIntDef(s, 0) == parsed.value_or(0));
    FUZZ_CHECK(fw::StrToIntDef(s, -1) == parsed.value_or(-1));
    try {
        const std::int32_t strict = fw::StrToInt(s);
        FUZZ_CHECK(parsed && strict == *parsed);
    } catch (const fw::EConvertError& e) {
        FUZZ_CHECK(!parsed);
        FUZZ_CHECK(e.Message() == "'" + std::string(s) + "' is not a valid integer value");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view s(reinterpret_cast<const char*>(data), size);
    const auto parsed = fw::ParseInteger(s);
    const Expected expected = Classify(s);
    FUZZ_CHECK(parsed.has_value() == expected.valid);
    CheckConversions(s, parsed);
    if (!parsed) return 0;
    if (expected.hex) {
        FUZZ_CHECK(HexText(*parsed) == expected.text);
    } else {
        FUZZ_CHECK(fw::IntToStr(*parsed) == expected.text);
    }
    FUZZ_CHECK(fw::ParseInteger(fw::IntToStr(*parsed)) == parsed);
    return 0;
}
