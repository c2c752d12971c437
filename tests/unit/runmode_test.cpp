#include "app/runmode.h"
#include "testapp.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
    const char* name;
    std::vector<std::string> args;
    RunMode mode;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class ModeTable : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeTable, ChoosesFromTheFirstArgument) {
    testutil::TestApp app("/tmp/brindlemoor", GetParam().args);
    EXPECT_EQ(ChooseRunMode(*app), GetParam().mode);
}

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

} // namespace
