// Two OKs at once: the second runs to its end at each call the first makes to the
// system (or, once the first holds the writers' lock, waits for it there). Every
// key must then hold one dialog's value, never one from before both, and neither
// may fail for the other's write.
#include "child.h"
#include "framework/core/exceptions.h"
#include "framework/core/text.h"
#include "framework/files/inifile.h"
#include "framework/platform/files.h"
#include "settingsfile/settingsfile.h"
#include "settingstext.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testutil::ReadFile;
using testutil::TempDir;

constexpr SettingsValues kFirst{0, 3, 0, 77, 0, 1500, 0, 40};
constexpr SettingsValues kSecond{0, 9, 1, 5, 1, 600, 1, 2500};

// The file as one OK of these values leaves it, from the defaults.
std::string TextAfterOk(const SettingsValues& values) {
    std::string text(testutil::kDefaultSettings);
    for (const Setting& s : kSettings)
        text = fw::SetIniValue(text, s.Section, s.Key, fw::IntToStr(values.*s.Value));
    return text;
}

// An OK's write: "written", or the error the dialog would show.
std::string Ok(const std::string& path, const SettingsValues& values) {
    try {
        fw::IniFile ini(path);
        WriteSettings(ini, values);
    } catch (const fw::EIniFileException& e) {
        return e.Message();
    }
    return "written";
}

testutil::SecondProgram secondOk;
int callsBeforeSecond = 0;
std::string settingsPath;

void StartSecondAtCall(const char*) {
    if (--callsBeforeSecond != 0) return;
    fw::platform::SetSystemCallProbe(nullptr);
    secondOk.Start([] { return Ok(settingsPath, kSecond) == "written"; });
}

// The first OK, its second started before its call-th call to the system: what
// each of them gave, or "done" when the first made fewer calls.
std::string TwoOks(const std::string& path, int call) {
    return testutil::InChild(
        [&] {
            secondOk = {};
            callsBeforeSecond = call;
            settingsPath = path;
            fw::platform::SetSystemCallProbe(StartSecondAtCall);
            const std::string first = Ok(path, kFirst);
            fw::platform::SetSystemCallProbe(nullptr);
            if (!secondOk.Started()) return std::string("done");
            return "first: " + first + ", second: " + (secondOk.Finish() ? "written" : "failed");
        },
        true);
}

enum class Folder { Writable, ReadOnly };

class TwoOksAtOnce : public testing::TestWithParam<Folder> {};

TEST_P(TwoOksAtOnce, LeaveOneDialogsValuesAndNoError) {
    const std::string first = TextAfterOk(kFirst), second = TextAfterOk(kSecond);
    int points = 0;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 1000) << "the first OK never ends";
        TempDir dir;
        const std::string path = dir / "brindlemoor.ini";
        testutil::WriteFile(path, std::string(testutil::kDefaultSettings));
        testutil::GiveToNobody(path);
        if (GetParam() == Folder::ReadOnly)
            chmod(dir.Path().c_str(), 0555); // rewritten in place
        else
            testutil::GiveToNobody(dir.Path());
        const std::string result = TwoOks(path, call);
        if (result == "done") break;
        ++points;
        EXPECT_EQ(result, "first: written, second: written") << "second OK at call " << call;
        const std::string text = ReadFile(path);
        EXPECT_TRUE(text == first || text == second)
            << "second OK at call " << call << ", the file holds:\n"
            << text;
    }
    EXPECT_GT(points, 0);
    std::cout << "[ figures  ] " << points << " calls of the first OK, a second OK at each\n";
}

INSTANTIATE_TEST_SUITE_P(Folders, TwoOksAtOnce, testing::Values(Folder::Writable, Folder::ReadOnly),
                         [](const auto& info) {
                             return std::string(info.param == Folder::Writable ? "WritableFolder"
                                                                               : "ReadOnlyFolder");
                         });

} // namespace
