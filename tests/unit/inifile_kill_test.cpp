// A write ended at each call it makes to the system, one kill point at a time:
// whatever it leaves must read as the values before it or after it.
#include "child.h"
#include "framework/core/exceptions.h"
#include "framework/files/inifile.h"
#include "framework/platform/files.h"
#include "settingsfile/settingsfile.h"
#include "settingstext.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

constexpr int kEndedByProbe = 86;
constexpr const char* kNone = "\x01(none)";
const std::string kDefaults(testutil::kDefaultSettings);

struct Write {
    std::string section, key, value;
};

// Every section and key name a text could hold; the values are read for each pair.
struct Names {
    std::set<std::string> sections, keys;
    void Add(const std::string& text) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const auto open = line.find('['), close = line.find(']');
            if (open != std::string::npos && close != std::string::npos && open < close)
                sections.insert(Trim(line.substr(open + 1, close - open - 1)));
            if (const auto eq = line.find('='); eq != std::string::npos)
                keys.insert(Trim(line.substr(0, eq)));
        }
    }
    static std::string Trim(std::string s) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t'))
            s.pop_back();
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.erase(0, 1);
        return s;
    }
};

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// Read as the user the writes ran as, in whose folder the file may be.
Values ReadBack(const std::string& path, const Names& names) {
    const testutil::AsNobody reader;
    const fw::IniFile ini(path);
    Values v;
    for (const auto& s : names.sections)
        for (const auto& k : names.keys)
            v[{s, k}] = ini.ReadString(s, k, kNone);
    return v;
}

Values ValuesOf(const std::string& text, const Names& names) {
    Values v;
    for (const auto& s : names.sections)
        for (const auto& k : names.keys) {
            std::string value;
            v[{s, k}] = fw::FindIniValue(text, s, k, value) ? value : kNone;
        }
    return v;
}

// The names of the temporary files a write makes beside the settings file.
std::vector<std::string> Leftovers(const std::filesystem::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(".brindlemoor.ini.")) found.push_back(name);
    }
    return found;
}

int callsLeft = 0;

void EndAtCall(const char*) {
    if (--callsLeft == 0) _exit(kEndedByProbe);
}

std::string WriteAll(const std::string& path, const std::vector<Write>& writes) {
    try {
        fw::IniFile ini(path);
        for (const Write& w : writes)
            ini.WriteString(w.section, w.key, w.value);
        ini.UpdateFile();
    } catch (const fw::EIniFileException& e) {
        return e.Message();
    }
    return "written";
}

// Runs the writes as an ordinary user in a child that the file layer ends just
// before its endAt-th call to the system (0: never).
std::string WriteEndingAt(const std::string& path, const std::vector<Write>& writes, int endAt) {
    return testutil::InChild(
        [&] {
            callsLeft = endAt;
            fw::platform::SetSystemCallProbe(endAt > 0 ? EndAtCall : nullptr);
            return WriteAll(path, writes);
        },
        true);
}

enum class Folder { Writable, ReadOnly };

// The settings file as it is before a write, in a folder of the given kind, both
// open to the user the writes run as.
std::string Prepare(const TempDir& dir, Folder folder, const std::optional<std::string>& before) {
    const std::string path = dir / "brindlemoor.ini";
    if (before) {
        WriteFile(path, *before);
        testutil::GiveToNobody(path);
    }
    if (folder == Folder::ReadOnly)
        chmod(dir.Path().c_str(), 0555);
    else
        testutil::GiveToNobody(dir.Path());
    return path;
}

struct KillCase {
    std::string name;
    Folder folder;
    std::optional<std::string> before; // nullopt: no file yet
    std::vector<Write> writes;
};
void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

class KilledWrite : public testing::TestWithParam<KillCase> {
protected:
    // What the file holds before the writes, then after each of them.
    std::vector<std::string> Stages() const {
        std::vector<std::string> stages{GetParam().before.value_or("")};
        for (const Write& w : GetParam().writes)
            stages.push_back(fw::SetIniValue(stages.back(), w.section, w.key, w.value));
        return stages;
    }

    static void ExpectAStage(const std::string& path, const std::vector<std::string>& stages,
                             int call) {
        const std::string state = ReadFile(path);
        Names names;
        for (const auto& s : stages)
            names.Add(s);
        names.Add(state);
        const Values got = ReadBack(path, names);
        EXPECT_TRUE(std::any_of(stages.begin(), stages.end(),
                                [&](const auto& s) { return ValuesOf(s, names) == got; }))
            << "ended before call " << call << ", the file reads otherwise:\n"
            << state;
        // In bytes: a stage, followed at most by the blank lines a rewrite in place pads with.
        EXPECT_TRUE(std::any_of(stages.begin(), stages.end(),
                                [&](const auto& s) {
                                    return state.starts_with(s) &&
                                           state.find_first_not_of('\n', s.size()) ==
                                               std::string::npos;
                                }))
            << "ended before call " << call << ", the file holds:\n"
            << state;
    }
};

TEST_P(KilledWrite, LeavesTheOldValuesOrTheNew) {
    const std::vector<std::string> stages = Stages();
    int points = 0;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 1000) << "the writes never finish";
        TempDir dir;
        const std::string path = Prepare(dir, GetParam().folder, GetParam().before);
        const std::string result = WriteEndingAt(path, GetParam().writes, call);
        if (result == "written") {
            EXPECT_EQ(ReadFile(path), stages.back());
            break;
        }
        ASSERT_EQ(result, "exit " + std::to_string(kEndedByProbe)) << "at call " << call;
        ++points;
        ExpectAStage(path, stages, call);
        // What a killed write left behind goes with the next write.
        EXPECT_EQ(WriteEndingAt(path, {GetParam().writes.back()}, 0), "written");
        EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{})
            << "after a write ended before call " << call;
    }
    EXPECT_GT(points, 0);
    std::cout << "[ figures  ] " << GetParam().name << ": " << points
              << " kill points, each state read back\n";
}

// Every setting written, as an OK writes them, with the value the function gives its row.
template <class ValueOf> std::vector<Write> EverySetting(ValueOf value) {
    std::vector<Write> writes;
    for (const Setting& s : kSettings)
        writes.push_back({std::string(s.Section), std::string(s.Key), value(s)});
    return writes;
}

std::vector<Write> DialogOk() {
    // Values of other lengths than the defaults', the long ones shorter, the short ones longer.
    return EverySetting([](const Setting& s) {
        return std::to_string(s.Default > 100 ? s.Default / 8 : s.Default * 200);
    });
}

std::vector<Write> Defaults() {
    return EverySetting([](const Setting& s) { return std::to_string(s.Default); });
}

std::vector<KillCase> KillCases() {
    const std::string handEdited = "\xEF\xBB\xBF; mine\r\n[MOUSE SETTINGS]\r\nTrack = 1 \r\n"
                                   "\r\n[BRINDLEMOOR TEXT]\r\nSpeed=1000";
    const std::vector<KillCase> cases{
        {"ShorterValue", {}, kDefaults, {{"BM PICTURE SETTINGS", "Speed", "500"}}},
        {"LongerValue", {}, kDefaults, {{"BM LOGO SETTINGS", "Speed", "5000"}}},
        {"SameLength", {}, kDefaults, {{"BRINDLEMOOR TEXT", "Speed", "2000"}}},
        {"NewKey", {}, kDefaults, {{"MOUSE SETTINGS", "Extra", "1"}}},
        {"NewSection", {}, kDefaults, {{"NEW", "K", "v"}}},
        {"HandEdited",
         {},
         handEdited,
         {{"BRINDLEMOOR TEXT", "Speed", "5"}, {"mouse settings", "Sensitivity", "3"}}},
        {"DialogOk", {}, kDefaults, DialogOk()},
    };
    std::vector<KillCase> rows;
    for (KillCase c : cases) {
        for (Folder f : {Folder::Writable, Folder::ReadOnly}) {
            c.folder = f;
            rows.push_back(c);
            rows.back().name += f == Folder::Writable ? "_WritableFolder" : "_ReadOnlyFolder";
        }
    }
    rows.push_back({"NewFile_WritableFolder", Folder::Writable, std::nullopt, Defaults()});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Table, KilledWrite, testing::ValuesIn(KillCases()),
                         [](const auto& info) { return info.param.name; });

class FullDisk : public testing::TestWithParam<Folder> {};

// A file size limit stands in for a full disk: the write that passes it fails.
TEST_P(FullDisk, LeavesTheFileAsItWasAndRaises) {
    TempDir dir;
    const std::string path = Prepare(dir, GetParam(), kDefaults);
    const std::string result = testutil::InChild(
        [&] {
            signal(SIGXFSZ, SIG_IGN);
            const rlim_t room = std::string_view(kDefaults).size() + 2;
            const rlimit limit{room, room};
            setrlimit(RLIMIT_FSIZE, &limit);
            return WriteAll(path, {{"BM LOGO SETTINGS", "Speed", "123456"}});
        },
        true);
    EXPECT_EQ(result, "Unable to write to " + path);
    EXPECT_EQ(ReadFile(path), kDefaults);
    EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Folders, FullDisk, testing::Values(Folder::Writable, Folder::ReadOnly),
                         [](const auto& info) {
                             return std::string(info.param == Folder::Writable ? "WritableFolder"
                                                                               : "ReadOnlyFolder");
                         });

} // namespace
