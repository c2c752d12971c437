/*
 * Checks how raw arguments and whole command lines become the words a program reads, with quotes
 * taken off and blanks kept only where the rules keep them. Two tables feed fw::ArgumentWord and
 * fw::CommandLineWords. The remaining tests build fw::Arguments from a list, from argv, from a
 * command line and from the platform, then read it back through ParamCount and ParamStr. The last
 * test has one form for Windows and one for other systems.
 */
#include "framework/files/args.h"
#include "framework/platform/commandline.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct WordCase {
    const char* name;
    const char* raw;
    std::optional<std::string> word; // nothing: the argument holds no word
};
// GoogleTest finds this by the argument's namespace and prints the case's name when a test fails,
// instead of the struct's bytes.
void PrintTo(const WordCase& c, std::ostream* os) {
    *os << c.name;
}

class ArgumentWord : public testing::TestWithParam<WordCase> {};

TEST_P(ArgumentWord, FollowsTheQuotingRules) {
    // The starting text matters for the lone quote, whose word is empty: a call that returned true
    // without storing anything would leave "unchanged" and fail.
    std::string word = "unchanged";
    const bool has = fw::ArgumentWord(GetParam().raw, word);
    // Stops the test on a mismatch, so the optional below is read only when it holds a word.
    ASSERT_EQ(has, GetParam().word.has_value());
    if (has) {
        EXPECT_EQ(word, *GetParam().word);
    }
}

// Here the raw text is a single argument, so an inner blank does not split it: /c 5 stays whole,
// while outer blanks go. A closed empty pair is no word, but a lone quote is a word of no
// characters.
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
    // Two of the five arguments hold no word and take no number: "12345" stands fourth in the list
    // but is ParamStr(2).
    const fw::Arguments a("/opt/bm/brindlemoor", {"\"\"", "/P", "", "12345", "extra"});
    EXPECT_EQ(a.ParamCount(), 3);
    EXPECT_EQ(a.ParamStr(0), "/opt/bm/brindlemoor");
    EXPECT_EQ(a.ParamStr(1), "/P");
    EXPECT_EQ(a.ParamStr(2), "12345");
    EXPECT_EQ(a.ParamStr(3), "extra");
    // An index past the last word or below zero gives an empty string.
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

struct LineCase {
    const char* name;
    const char* line;
    std::vector<std::string> words;
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineWords : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineWords, FollowTheQuotingRules) {
    EXPECT_EQ(fw::CommandLineWords(GetParam().line), GetParam().words);
}

using Words = std::vector<std::string>;

// Unlike the table above, these are whole lines, so unquoted blanks split and the program's name
// is the first word. Quotes may open inside a word: /c:"1 2"3 gives /c:1 23. A backslash does not
// escape a quote, so "C:\dir\" closes at its last quote and x is a word of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineWords,
    testing::Values(LineCase{"ProgramAlone", "brindlemoor.scr", Words{"brindlemoor.scr"}},
                    LineCase{"Empty", "", Words{}}, LineCase{"OnlyBlanks", " \t ", Words{}},
                    LineCase{"QuotedProgram", "\"C:\\My Savers\\b.scr\" /s",
                             Words{"C:\\My Savers\\b.scr", "/s"}},
                    LineCase{"QuotedArgument", "b.scr \"/S\"", Words{"b.scr", "/S"}},
                    LineCase{"RunsOfBlanks", "b.scr  /p \t 42  ", Words{"b.scr", "/p", "42"}},
                    LineCase{"QuotedBlanksKept", "b.scr /p \"  42\"", Words{"b.scr", "/p", "  42"}},
                    LineCase{"QuotesInsideAWord", "b.scr /c:\"1 2\"3", Words{"b.scr", "/c:1 23"}},
                    LineCase{"PairsBeforeAWordSkipped", "b.scr \"\"\"\"/s", Words{"b.scr", "/s"}},
                    LineCase{"PairsAloneAreNoWord", "b.scr \"\" /s \"\"", Words{"b.scr", "/s"}},
                    LineCase{"PairInsideAWordIsEmpty", "b.scr /\"\"s", Words{"b.scr", "/s"}},
                    LineCase{"QuotedBlankIsAWord", "b.scr \" \" x", Words{"b.scr", " ", "x"}},
                    LineCase{"UnclosedQuoteRunsToTheEnd", "b.scr \"/c x", Words{"b.scr", "/c x"}},
                    LineCase{"LoneQuoteAtTheEndEndsTheWords", "b.scr /s \"", Words{"b.scr", "/s"}},
                    LineCase{"ControlCharactersSeparate", "b.scr\x01/s\x1f/p",
                             Words{"b.scr", "/s", "/p"}},
                    LineCase{"HighBytesAreText", "b.scr \xC3\xA9", Words{"b.scr", "\xC3\xA9"}},
                    LineCase{"BackslashesStayAsTheyAre", "b.scr \"C:\\dir\\\" x",
                             Words{"b.scr", "C:\\dir\\", "x"}}),
    [](const auto& info) { return info.param.name; });

TEST(Arguments, FromACommandLineLeaveOutTheProgramsName) {
    const fw::Arguments a =
        fw::Arguments::FromCommandLine("C:\\Savers\\b.scr", "\"b.scr\" /p \"  42\" \" \"");
    EXPECT_EQ(a.ParamStr(0), "C:\\Savers\\b.scr");
    ASSERT_EQ(a.ParamCount(), 3);
    EXPECT_EQ(a.ParamStr(1), "/p");
    EXPECT_EQ(a.ParamStr(2), "  42");
    EXPECT_EQ(a.ParamStr(3), " ");
    // With an empty line there is no program name to leave out, and the count stays 0.
    EXPECT_EQ(fw::Arguments::FromCommandLine("b.scr", "").ParamCount(), 0);
}

#ifndef _WIN32
TEST(Arguments, ProgramPathIsTheRunningFileWhateverArgvSays) {
    // The false name in front shows that the path is not taken from argv, while "/S" must still
    // arrive as the first word.
    const char* argv[] = {"not-the-program", "/S", nullptr};
    const fw::Arguments a = fw::platform::ProgramArguments(2, argv);
    const std::string path = a.ParamStr(0);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("unit_tests"), std::string::npos) << path;
    EXPECT_EQ(a.ParamCount(), 1);
    EXPECT_EQ(a.ParamStr(1), "/S");
}
#else
// Windows hands the program one command line, which the framework splits itself;
// argv is what the C run-time made of it by rules of its own, and is not used.
TEST(Arguments, ProgramPathIsTheRunningFileAndTheWordsComeFromTheCommandLine) {
    const char* argv[] = {"not-the-program", "/S", nullptr};
    const fw::Arguments a = fw::platform::ProgramArguments(2, argv);
    const std::string path = a.ParamStr(0);
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    EXPECT_TRUE(path.ends_with("unit_tests.exe")) << path;
    // "/S" stands only in the argv made up above, so finding it would mean argv was read. This
    // needs a test run that is not itself started with /S.
    for (int i = 1; i <= a.ParamCount(); ++i)
        EXPECT_NE(a.ParamStr(i), "/S");
}
#endif

} // namespace
