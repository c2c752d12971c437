/*
 * Checks the framework's text helpers, mostly through tables: each row pairs an input with its
 * exact expected result, and a parameterized test runs once per row. Integer parsing, error box
 * messages and the UTF-8/UTF-16 conversions work this way, while case folding, searching, number
 * formatting, rounding and font sizes are plain tests with inline values. Tests share no state, so
 * they can run in any order. A new edge case usually needs just another row with a name unused in
 * its table.
 */
#include "framework/core/exceptions.h"
#include "framework/core/text.h"
#include "framework/core/unicode.h"
#include "framework/forms/nativecontrol.h"
#include "framework/graphics/font.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct IntCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters and
    // digits.
    const char* name;
    const char* text;
    std::optional<std::int32_t> value; // nothing: not a whole number
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.name;
}

class IntegerText : public testing::TestWithParam<IntCase> {};

// Holds three entry points to one expected value, so they can't drift apart on what counts as a
// number.
TEST_P(IntegerText, ParsesOrRefuses) {
    const auto& c = GetParam();
    EXPECT_EQ(fw::ParseInteger(c.text), c.value);
    // No row expects -77, so getting it back can only mean the default was used.
    EXPECT_EQ(fw::StrToIntDef(c.text, -77), c.value.value_or(-77));
    if (c.value) {
        EXPECT_EQ(fw::StrToInt(c.text), *c.value);
    } else {
        try {
            fw::StrToInt(c.text);
            // Reached only if the call above returned; FAIL also leaves the test function.
            FAIL() << "no error for '" << c.text << "'";
        } catch (const fw::EConvertError& e) {
            // The message quotes the input untrimmed: "42 " must appear as '42 ' with its space.
            EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid integer value");
        }
    }
}

// Decimal input must fit a signed 32-bit integer, but hex is taken as a 32-bit pattern, so
// $FFFFFFFF is -1 and $80000000 is INT32_MIN. Leading zeros don't use up the eight hex digits:
// $000000001 is 1, while $100000000 is refused. Spaces are skipped only in front, a tab is not,
// and a sign can't precede a hex prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerText,
    testing::Values(
        IntCase{"Zero", "0", 0}, IntCase{"Decimal", "25", 25}, IntCase{"LeadingZeros", "007", 7},
        IntCase{"Plus", "+12", 12}, IntCase{"Minus", "-3", -3},
        IntCase{"Max", "2147483647", 2147483647}, IntCase{"Min", "-2147483648", INT32_MIN},
        IntCase{"JustOverMax", "2147483648", std::nullopt},
        IntCase{"JustUnderMin", "-2147483649", std::nullopt},
        IntCase{"HugeDecimal", "99999999999999999999", std::nullopt},
        IntCase{"LeadingSpaces", "   42", 42}, IntCase{"TrailingSpace", "42 ", std::nullopt},
        IntCase{"LeadingTab", "\t42", std::nullopt}, IntCase{"Empty", "", std::nullopt},
        IntCase{"OnlySpaces", "   ", std::nullopt}, IntCase{"SignOnly", "-", std::nullopt},
        IntCase{"DoubleSign", "--1", std::nullopt}, IntCase{"TrailingText", "12abc", std::nullopt},
        IntCase{"Exponent", "1e3", std::nullopt}, IntCase{"Dollar", "$1F", 31},
        IntCase{"SmallX", "x1F", 31}, IntCase{"CapitalX", "X1f", 31}, IntCase{"ZeroX", "0x1F", 31},
        IntCase{"ZeroCapitalX", "0XfF", 255}, IntCase{"HexAllOnes", "$FFFFFFFF", -1},
        IntCase{"HexTopBit", "$80000000", INT32_MIN},
        IntCase{"NineHexDigits", "$100000000", std::nullopt},
        IntCase{"HexLeadingZerosDoNotCount", "$000000001", 1},
        IntCase{"HexPrefixOnly", "$", std::nullopt}, IntCase{"ZeroXOnly", "0x", std::nullopt},
        IntCase{"SignBeforeHex", "-$1F", std::nullopt},
        IntCase{"PlusBeforeHex", "+$1F", std::nullopt}, IntCase{"BadHexDigit", "$1G", std::nullopt},
        IntCase{"SpacesThenHex", "  $10", 16}, IntCase{"SpaceInsideNumber", "1 2", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(Text, LowerCaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(fw::LowerCase("/S"), "/s");
    EXPECT_EQ(fw::LowerCase("AbC-[Z]@"), "abc-[z]@");
    EXPECT_EQ(fw::LowerCase("\xC4\xD6"), "\xC4\xD6"); // bytes past ASCII stay as they are
}

TEST(Text, AnsiPosIsOneBased) {
    EXPECT_EQ(fw::AnsiPos("/c", "/c"), 1);
    EXPECT_EQ(fw::AnsiPos("/c", "x/c:5"), 2);
    EXPECT_EQ(fw::AnsiPos("/c", "/s"), 0);
    // An empty search text gives 0, the same answer as not found.
    EXPECT_EQ(fw::AnsiPos("", "abc"), 0);
}

TEST(Text, IntToStrHasNoPlusAndNoLeadingZeros) {
    EXPECT_EQ(fw::IntToStr(0), "0");
    EXPECT_EQ(fw::IntToStr(10000), "10000");
    EXPECT_EQ(fw::IntToStr(-1), "-1");
    // INT32_MIN has no positive counterpart in 32 bits, so negating it before formatting would
    // overflow.
    EXPECT_EQ(fw::IntToStr(INT32_MIN), "-2147483648");
}

struct BoxCase {
    const char* message;
    const char* shown;
};
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << '"' << c.message << '"';
}

class ErrorBoxText : public testing::TestWithParam<BoxCase> {};

// The last byte is compared with '.' (0x2E): '/' (0x2F) gets a full stop, '-' (0x2D) doesn't. The
// \xE9 row needs an unsigned comparison, as a signed char would be negative and sort before it. An
// empty message stays empty.
TEST_P(ErrorBoxText, AddsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
    EXPECT_EQ(fw::ErrorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ErrorBoxText,
    testing::Values(BoxCase{"", ""},
                    BoxCase{"Unable to write to /x/y.ini", "Unable to write to /x/y.ini."},
                    BoxCase{"'abc' is not a valid integer value",
                            "'abc' is not a valid integer value."},
                    BoxCase{"Done.", "Done."}, BoxCase{"Stop!", "Stop!"}, BoxCase{"(a)", "(a)"},
                    BoxCase{"path/", "path/."}, BoxCase{"1", "1."}, BoxCase{"a-", "a-"},
                    BoxCase{"\xE9", "\xE9."}));

TEST(Text, CaptionsOfPlatformControlsDoubleEveryAmpersand) {
    // Existing pairs are doubled as well: one ampersand becomes two, and "&&" becomes four.
    EXPECT_EQ(fw::CaptionWithoutAccelerators("Rock & Roll && &"), "Rock && Roll &&&& &&");
    EXPECT_EQ(fw::CaptionWithoutAccelerators("OK"), "OK");
}

TEST(Text, MulDivRoundsHalfAwayFromZero) {
    EXPECT_EQ(fw::MulDiv(1, 96, 72), 1);
    // 2 * 96 / 72 is 2.67, which truncation would turn into 2.
    EXPECT_EQ(fw::MulDiv(2, 96, 72), 3);
    EXPECT_EQ(fw::MulDiv(73, 96, 72), 97);
    EXPECT_EQ(fw::MulDiv(3, 1, 2), 2);
    // -1.5 goes to -2; adding a half and rounding down would give -1.
    EXPECT_EQ(fw::MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(fw::MulDiv(-96, 72, 96), -72);
}

TEST(Text, FontSizeInPointsAt96PixelsAnInch) {
    fw::Font f;
    f.SetSize(12);
    // 12 * 96 / 72 = 16, stored as a negative height.
    EXPECT_EQ(f.Height, -16);
    f.SetSize(73);
    EXPECT_EQ(f.Height, -97);
    f.SetSize(0);
    EXPECT_EQ(f.Height, 0);
    f.Height = -96;
    EXPECT_EQ(f.Size(), 72);
}

// --- UTF-8 inside, UTF-16 at a system's seam ---------------------------------------

struct UnicodeCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};
void PrintTo(const UnicodeCase& c, std::ostream* os) {
    *os << c.name;
}

class UnicodeText : public testing::TestWithParam<UnicodeCase> {};

// Whatever a system names in UTF-16 comes back to it unchanged, a lone surrogate
// (which a Windows file name may hold) included.
TEST_P(UnicodeText, RoundTripsBetweenUtf8AndUtf16) {
    EXPECT_EQ(fw::Utf16FromUtf8(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(fw::Utf8FromUtf16(GetParam().utf16), GetParam().utf8);
}

// A lone surrogate takes three bytes in UTF-8, as D800 does in ED A0 80, whereas a proper pair
// joins into one four-byte sequence. In PairReversed the low half comes first, so the two must not
// be joined.
INSTANTIATE_TEST_SUITE_P(
    Table, UnicodeText,
    testing::Values(
        UnicodeCase{"Empty", "", u""},
        UnicodeCase{"Ascii", "C:\\t5\\brindlemoor.scr", u"C:\\t5\\brindlemoor.scr"},
        UnicodeCase{"AccentedLatin", "Jos\xC3\xA9", u"Jos\u00E9"},
        UnicodeCase{"Cyrillic", "\xD0\xAF\xD1\x80\xD0\xBE\xD1\x81\xD0\xBB\xD0\xB0\xD0\xB2",
                    u"\u042F\u0440\u043E\u0441\u043B\u0430\u0432"},
        UnicodeCase{"Cjk", "\xE5\xB1\x8F\xE5\xB9\x95", u"\u5C4F\u5E55"},
        UnicodeCase{"LastOfTheBasicPlane", "\xEF\xBF\xBF", u"\uFFFF"},
        UnicodeCase{"BeyondTheBasicPlane", "a\xF0\x9F\x8E\xB5z", u"a\U0001F3B5z"},
        UnicodeCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        UnicodeCase{"LoneHighSurrogate", "a\xED\xA0\x80z", std::u16string{u'a', 0xD800, u'z'}},
        UnicodeCase{"LoneLowSurrogateAtTheEnd", "a\xED\xBF\xBF", std::u16string{u'a', 0xDFFF}},
        UnicodeCase{"PairReversed", "\xED\xB0\x80\xED\xA0\x80", std::u16string{0xDC00, 0xD800}}),
    [](const auto& info) { return info.param.name; });

// Checked in one direction only, since U+FFFD doesn't tell which byte it replaced.
struct BrokenCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenUtf8 : public testing::TestWithParam<BrokenCase> {};

// Bytes that are no UTF-8 become U+FFFD each; what follows them still reads.
TEST_P(BrokenUtf8, BecomesReplacementCharacters) {
    EXPECT_EQ(fw::Utf16FromUtf8(GetParam().utf8), GetParam().utf16);
}

// The count of U+FFFD matters: E5 B1 without its third byte gives two, not one for the whole
// sequence. C0 AF would be an overlong '/', and F4 90 80 80 would be 0x110000, one past the last
// code point. "\x80" and "a" are separate literals because the hex escape would otherwise take in
// the 'a' as a digit.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenUtf8,
    testing::Values(BrokenCase{"Latin1Byte", "Jos\xE9!", u"Jos\uFFFD!"},
                    BrokenCase{"LoneContinuation",
                               "\x80"
                               "a",
                               u"\uFFFDa"},
                    BrokenCase{"CutShortAtTheEnd", "a\xE5\xB1", u"a\uFFFD\uFFFD"},
                    BrokenCase{"CutShortBeforeAscii", "\xE5\xB1z", u"\uFFFD\uFFFDz"},
                    BrokenCase{"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
                    BrokenCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80",
                               u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    BrokenCase{"NoSuchLeadByte", "\xFF\xFE", u"\uFFFD\uFFFD"}),
    [](const auto& info) { return info.param.name; });

} // namespace
