#include "app/settingsfile.h"
#include "testapp.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

TEST(SettingsFile, LiesBesideTheProgram) {
    testutil::TestApp app("/opt/brindlemoor/bin/brindlemoor");
    EXPECT_EQ(SettingsFile(*app), "/opt/brindlemoor/bin/brindlemoor.ini");
    testutil::TestApp scr("/opt/v1.5/brindlemoor.scr");
    EXPECT_EQ(SettingsFile(*scr), "/opt/v1.5/brindlemoor.ini");
}

TEST(SettingsFile, DefaultsMakeANewFileInOrder) {
    TempDir dir;
    {
        fw::IniFile ini(dir / "brindlemoor.ini");
        WriteDefaultSettings(ini);
    }
    EXPECT_EQ(ReadFile(dir / "brindlemoor.ini"), "[MOUSE SETTINGS]\nTrack=1\nSensitivity=1\n"
                                                 "[BM LOGO SETTINGS]\nShow=1\nSpeed=25\n"
                                                 "[BM PICTURE SETTINGS]\nShow=1\nSpeed=10000\n"
                                                 "[BRINDLEMOOR TEXT]\nShow=1\nSpeed=1000\n");
}

TEST(SettingsFile, AnExistingFileIsNeverCompletedByReading) {
    TempDir dir;
    WriteFile(dir / "b.ini", "[MOUSE SETTINGS]\nTrack=0\n");
    const fw::IniFile ini(dir / "b.ini");
    EXPECT_EQ(ini.ReadInteger("MOUSE SETTINGS", "Track", 1), 0);
    EXPECT_EQ(ini.ReadInteger("MOUSE SETTINGS", "Sensitivity", 1), 1);
    EXPECT_EQ(ini.ReadInteger("BM LOGO SETTINGS", "Speed", 25), 25);
    EXPECT_EQ(ReadFile(dir / "b.ini"), "[MOUSE SETTINGS]\nTrack=0\n");
}

struct SpeedCase {
    const char* name;
    const char* stored; // nullptr: the key is missing
    std::int32_t read;
};
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(StoredSpeed, ReadsAsAWholeNumberOrTheDefault) {
    TempDir dir;
    std::string content = "[BM LOGO SETTINGS]\n";
    if (GetParam().stored) content += std::string("Speed=") + GetParam().stored + "\n";
    WriteFile(dir / "b.ini", content);
    const fw::IniFile ini(dir / "b.ini");
    EXPECT_EQ(ini.ReadInteger("BM LOGO SETTINGS", "Speed", 25), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredSpeed,
    testing::Values(SpeedCase{"ZeroX", "0x1F", 31}, SpeedCase{"Dollar", "$1F", 31},
                    SpeedCase{"X", "x1F", 31}, SpeedCase{"LeadingZeros", "007", 7},
                    SpeedCase{"Min", "-2147483648", INT32_MIN}, SpeedCase{"SignedHex", "-$1F", 25},
                    SpeedCase{"Exponent", "1e3", 25}, SpeedCase{"TrailingText", "12abc", 25},
                    SpeedCase{"OutOfRange", "2147483648", 25}, SpeedCase{"Empty", "", 25},
                    SpeedCase{"Missing", nullptr, 25}),
    [](const auto& info) { return info.param.name; });

struct ShowCase {
    const char* text;
    bool on;
};
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.text;
}

class LogoShowText : public testing::TestWithParam<ShowCase> {};

TEST_P(LogoShowText, IsOnWhenNotBeforeOne) {
    EXPECT_EQ(LogoShowIsOn(GetParam().text), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Table, LogoShowText,
                         testing::Values(ShowCase{"1", true}, ShowCase{"2", true},
                                         ShowCase{"10", true}, ShowCase{"yes", true},
                                         ShowCase{"no", true}, ShowCase{"\xFF", true},
                                         ShowCase{"0", false}, ShowCase{"-1", false},
                                         ShowCase{"+1", false}, ShowCase{"01", false},
                                         ShowCase{"0x1", false}, ShowCase{"", false},
                                         ShowCase{" 1", false}));

} // namespace
