#include "framework/args.h"
#include "framework/platform/commandline.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct WordCase {
    const char* name;
    const char* raw;
    std::optional<std::string> word; // nothing: the argument holds no word
};
void PrintTo(const WordCase& c, std::ostream* os) {
    *os << c.name;
}

class ArgumentWord : public testing::TestWithParam<WordCase> {};

TEST_P(ArgumentWord, FollowsTheQuotingRules) {
    std::string word = "unchanged";
    const bool has = fw::ArgumentWord(GetParam().raw, word);
    ASSERT_EQ(has, GetParam().word.has_value());
    if (has) {
        EXPECT_EQ(word, *GetParam().word);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentWord,
    testing::Values(
        WordCase{"Plain", "/s", "/s"}, WordCase{"Quoted", "\"/s\"", "/s"},
        WordCase{"QuotesInside", "/\"s\"", "/s"}, WordCase{"EmptyQuotes", "\"\"", std::nullopt},
        WordCase{"TwoEmptyPairs", "\"\"\"\"", std::nullopt}, WordCase{"Empty", "", std::nullopt},
        WordCase{"OnlyBlanks", "  \t", std::nullopt}, WordCase{"PairBeforeWord", "\"\"/p", "/p"},
        WordCase{"QuotedBlank", "\" \"", " "}, WordCase{"BlankInsideQuotes", "\"a b\"", "a b"},
        WordCase{"InnerBlankKept", "/c 5", "/c 5"}, WordCase{"OuterBlanksDropped", "  /s  ", "/s"},
        WordCase{"LoneQuote", "\"", ""}, WordCase{"UnclosedQuote", "\"/s", "/s"},
        WordCase{"ControlCharsSeparate", "\x01/s\x1f", "/s"},
        WordCase{"HighBytesAreText", "\xC3\xA9", "\xC3\xA9"}),
    [](const auto& info) { return info.param.name; });

TEST(Arguments, CountsOnlyWords) {
    const fw::Arguments a("/opt/bm/brindlemoor", {"\"\"", "/P", "", "12345", "extra"});
    EXPECT_EQ(a.ParamCount(), 3);
    EXPECT_EQ(a.ParamStr(0), "/opt/bm/brindlemoor");
    EXPECT_EQ(a.ParamStr(1), "/P");
    EXPECT_EQ(a.ParamStr(2), "12345");
    EXPECT_EQ(a.ParamStr(3), "extra");
    EXPECT_EQ(a.ParamStr(4), "");
    EXPECT_EQ(a.ParamStr(-1), "");
}

TEST(Arguments, FromArgvSkipsTheProgramName) {
    const char* argv[] = {"brindlemoor", "/s", nullptr};
    const fw::Arguments a("/full/path/brindlemoor", 2, argv);
    EXPECT_EQ(a.ParamCount(), 1);
    EXPECT_EQ(a.ParamStr(1), "/s");
    EXPECT_EQ(a.ParamStr(0), "/full/path/brindlemoor");
}

TEST(Arguments, ProgramPathIsTheRunningFileWhateverArgvSays) {
    const char* argv[] = {"not-the-program", "/S", nullptr};
    const fw::Arguments a = fw::platform::ProgramArguments(2, argv);
    const std::string path = a.ParamStr(0);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("unit_tests"), std::string::npos) << path;
    EXPECT_EQ(a.ParamCount(), 1);
    EXPECT_EQ(a.ParamStr(1), "/S");
}

} // namespace
