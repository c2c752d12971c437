/*
 * Checks how the words of a command line choose between settings, saver and preview, and which
 * window handle becomes the owner of the settings dialog. Both halves are tables: a row's words go
 * into a TestApp, and the function under test reads them back from the application object. A row's
 * name becomes the test's name, so it has to be unique in its table and made of letters and
 * digits.
 */
#include "app/runmode.h"
#include "testapp.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
    const char* name;
    std::vector<std::string> args;
    RunMode mode;
};
// googletest finds this overload by argument-dependent lookup and prints the row by name; without
// it a failure would show the struct as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class ModeTable : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeTable, ChoosesFromTheFirstArgument) {
    testutil::TestApp app("/tmp/brindlemoor", GetParam().args);
    EXPECT_EQ(ChooseRunMode(*app), GetParam().mode);
}

// A word has to match whole, once quotes, surrounding blanks and case are put aside: " /s " is the
// saver, "/s:123" is settings. A word of bare quotes is passed over, so the "/s" after it still
// counts.
INSTANTIATE_TEST_SUITE_P(Table, ModeTable,
                         testing::Values(ModeCase{"NoArgument", {}, rmSettings},
                                         ModeCase{"Saver", {"/s"}, rmSaver},
                                         ModeCase{"SaverUpperCase", {"/S"}, rmSaver},
                                         ModeCase{"SaverQuoted", {"\"/s\""}, rmSaver},
                                         ModeCase{"SaverAfterEmptyQuotes", {"\"\"", "/s"}, rmSaver},
                                         ModeCase{"SaverWithMore", {"/s", "x", "y"}, rmSaver},
                                         ModeCase{"SaverWithColon", {"/s:123"}, rmSettings},
                                         ModeCase{"SaverWithBlanks", {" /s "}, rmSaver},
                                         ModeCase{"Preview", {"/p", "1234"}, rmPreview},
                                         ModeCase{"PreviewUpperCase", {"/P", "1"}, rmPreview},
                                         ModeCase{"PreviewAlone", {"/p"}, rmPreview},
                                         ModeCase{"PreviewWithColon", {"/p:1234"}, rmSettings},
                                         ModeCase{"Config", {"/c"}, rmSettings},
                                         ModeCase{"ConfigUpperCase", {"/C"}, rmSettings},
                                         ModeCase{"ConfigWithHandle", {"/c:1234"}, rmSettings},
                                         ModeCase{"ConfigThenNumber", {"/c", "1234"}, rmSettings},
                                         ModeCase{"ConfigInTheMiddle", {"x/cy"}, rmSettings},
                                         ModeCase{"Other", {"-s"}, rmSettings},
                                         ModeCase{"WindowsStyleDash", {"s"}, rmSettings},
                                         ModeCase{"NonAsciiUpper", {"/\xC5"}, rmSettings}),
                         [](const auto& info) { return info.param.name; });

struct OwnerCase {
    const char* name;
    std::vector<std::string> args;
    // 0 where the words give no usable handle.
    std::uint64_t owner;
};
void PrintTo(const OwnerCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsOwner : public testing::TestWithParam<OwnerCase> {};

// Windows' display settings open the dialog with "/c:<their window>"; some
// callers send the handle as a word of its own.
TEST_P(SettingsOwner, IsTheHandleAfterTheConfigSwitch) {
    testutil::TestApp app("/tmp/brindlemoor", GetParam().args);
    EXPECT_EQ(SettingsOwnerWindow(*app), GetParam().owner);
}

// The handle must be a number to its end: "$2A" is hexadecimal, 2 * 16 + 10 = 42, while "12x"
// gives 0. The next word counts when the switch ends its own, so "/cx" before "34" gives 0. -2 is
// taken as 32 bits, 2^32 - 2, and is not sign-extended to the 64 bits of owner.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsOwner,
    testing::Values(
        OwnerCase{"AfterAColon", {"/c:1234"}, 1234}, OwnerCase{"UpperCase", {"/C:1234"}, 1234},
        OwnerCase{"AWordOfItsOwn", {"/c", "5678"}, 5678}, OwnerCase{"Quoted", {"\"/c:42\""}, 42},
        OwnerCase{"Hexadecimal", {"/c:$2A"}, 42},
        OwnerCase{"AfterTheSwitchInTheMiddle", {"x/c:77"}, 77},
        OwnerCase{"NegativeIsItsBitPattern", {"/c:-2"}, 0xFFFFFFFE},
        OwnerCase{"ConfigAlone", {"/c"}, 0}, OwnerCase{"ColonAlone", {"/c:"}, 0},
        OwnerCase{"NotANumber", {"/c:abc"}, 0}, OwnerCase{"TextAfterTheNumber", {"/c:12x"}, 0},
        OwnerCase{"NumberAfterAColonIsTheOneTaken", {"/c:12", "34"}, 12},
        OwnerCase{"MoreAfterTheSwitchThanAColon", {"/cx", "34"}, 0},
        OwnerCase{"NoConfigSwitch", {"/s", "1234"}, 0}, OwnerCase{"NoArgument", {}, 0}),
    [](const auto& info) { return info.param.name; });

} // namespace
