#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// Lower-cases the ASCII letters A to Z only; every other byte is left as it is.
std::string LowerCase(std::string_view s);

// 1-based position of the first occurrence of sub in s, 0 when there is none
// (and 0 for an empty sub).
int AnsiPos(std::string_view sub, std::string_view s);

// Decimal text of a signed 32-bit number: optional "-", no "+", no leading zeros.
std::string IntToStr(std::int32_t value);

// The value of c as a digit of base 10 or 16 (letters in either case), or -1 when it
// is none.
int DigitValue(char c, int base);

// The whole-number syntax shared by the strict and the lenient conversion: leading
// spaces, then either an optional sign and decimal digits within the signed 32-bit
// range, or an unsigned "$", "x" or "0x" prefix and at most eight significant hex
// digits whose bit pattern is taken as signed. Nothing may follow the digits.
std::optional<std::int32_t> ParseInteger(std::string_view s);

// Strict conversion: raises EConvertError "'<s>' is not a valid integer value".
std::int32_t StrToInt(std::string_view s);

// Lenient conversion: the default for any text that does not parse.
std::int32_t StrToIntDef(std::string_view s, std::int32_t def);

// The error box's text: a full stop is added when the message is not empty and
// its last byte sorts after ".".
std::string ErrorBoxText(std::string_view message);

// Fills in the single %s of a message template.
std::string FormatMessage(std::string_view templ, std::string_view arg);

} // namespace fw
