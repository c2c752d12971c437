// Where brindlemoor.scr keeps its settings, whatever the names on the way: the program in
// folders named in other alphabets, in the system folder, started by its 8.3 alias, for a
// user whose %APPDATA% is in another alphabet. In each, the saver covers the screen without
// a box and makes the one file the rule names, and the dialog reads it and stores OK there.
#include "program/support.h"

#include <X11/keysym.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace winprog {
namespace {

using e2e::ExitStatus;
namespace fs = std::filesystem;

constexpr const char* kErrorBoxTitle = "Brindlemoor";

// Paths in UTF-8, as Linux and Wine's Z: drive name files.
fs::path Utf8(const std::string& path) {
    return fs::path(std::u8string(path.begin(), path.end()));
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// A settings text as a new file on Windows has it: CRLF lines.
std::string CrLf(std::string_view text) {
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Every file under a folder, by its path below it.
std::vector<std::string> FilesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder));
    std::sort(files.begin(), files.end());
    return files;
}

struct Place {
    const char* name;
    const char* folder; // below the test's folder, UTF-8; nullptr: the system folder
    bool alias;         // started by its 8.3 alias
};
struct Profile {
    const char* name;
    const char* appData; // below the test's folder, UTF-8
};
using Row = std::tuple<Place, Profile>;
void PrintTo(const Place& p, std::ostream* os) {
    *os << p.name;
}
void PrintTo(const Profile& p, std::ostream* os) {
    *os << p.name;
}

class SettingsPlace : public testing::TestWithParam<Row> {
protected:
    SettingsPlace()
        : run_(std::get<0>(GetParam()).folder
                   ? Utf8(dir_.Path().string() + "/" + std::get<0>(GetParam()).folder) /
                         "brindlemoor.scr"
                   : fs::path(BM_WINE_PREFIX) / "drive_c/windows/system32/brindlemoor.scr"),
          appData_(Utf8(dir_.Path().string() + "/" + std::get<1>(GetParam()).appData)) {
        fs::create_directories(appData_);
    }

    // The program through bm-launch.exe, with our %APPDATA%, by its alias where the row
    // says so.
    e2e::Process& Launch(const std::string& mode) {
        std::vector<std::string> args = {"--env", "APPDATA=" + WindowsPathOf(appData_)};
        if (std::get<0>(GetParam()).alias) args.push_back("--short");
        args.push_back(run_.WindowsPath());
        args.push_back(mode);
        e2e::Process& launch = run_.StartHelper(BM_LAUNCH_EXE, args);
        if (std::get<0>(GetParam()).alias) {
            // A name of at most eight letters with a tilde: the alias, not the name.
            const auto alias = launch.WaitForLine("alias ", kStart, true);
            EXPECT_TRUE(alias && alias->find('~') != std::string::npos)
                << (alias ? *alias : launch.ReadStderr());
        }
        return launch;
    }

    // The one file the rule names: beside the program, or in %APPDATA% for a program in
    // the system folder.
    fs::path Expected() const {
        if (std::get<0>(GetParam()).folder) return run_.Program().parent_path() / "brindlemoor.ini";
        return appData_ / "Brindlemoor" / "brindlemoor.ini";
    }

    // Every file the runs made: in the test's folder (the program's own folder included,
    // unless it is the system folder), and beside a program in the system folder.
    std::vector<std::string> FilesMade() const {
        std::vector<std::string> files;
        for (const std::string& f : FilesUnder(dir_.Path()))
            if (dir_.Path() / f != run_.Program()) files.push_back(f);
        if (!std::get<0>(GetParam()).folder)
            for (const auto& entry : fs::directory_iterator(run_.Program().parent_path()))
                if (entry.path().filename().string().starts_with("BRIN") ||
                    entry.path().filename().string().starts_with("brindlemoor."))
                    if (entry.path() != run_.Program()) files.push_back(entry.path());
        return files;
    }

    // The first of the windows to show: the saver's, or an error box.
    std::string FirstWindowShown() {
        std::string seen;
        e2e::Display& d = run_.Display();
        d.WaitFor(
            [&] {
                for (const e2e::WindowId w : d.Children(d.Root())) {
                    if (!d.Viewable(w)) continue;
                    const std::string name = d.WindowName(w);
                    if (name == kSaverTitle || name == kErrorBoxTitle) seen = name;
                }
                return !seen.empty();
            },
            kStart);
        return seen;
    }

    e2e::TempDir dir_{"bm-wine-places"};
    ScrRun run_;
    fs::path appData_;
};

TEST_P(SettingsPlace, OneFileWhereTheRuleSaysAndItWorks) {
    const fs::path file = Expected();
    const std::vector<std::string> onlyThatFile = {file.lexically_relative(dir_.Path()).string()};

    // The saver: the whole screen, no box, the defaults written where the rule says.
    e2e::Process& saver = Launch("/s");
    ASSERT_EQ(FirstWindowShown(), kSaverTitle) << saver.ReadStderr();
    const auto window = run_.WindowNamed(kSaverTitle);
    ASSERT_TRUE(window);
    EXPECT_EQ(run_.Display().Geometry(*window), (e2e::Rect{0, 0, kScreenWidth, kScreenHeight}));
    ASSERT_TRUE(run_.WaitForFocus(*window));
    EXPECT_EQ(Read(file), CrLf(kDefaultSettings));
    EXPECT_EQ(FilesMade(), onlyThatFile);
    run_.Display().KeyTap(XK_a);
    ASSERT_EQ(saver.WaitExit(kReply), ExitStatus::ExitCode(0));

    // The dialog shows what that file holds, and OK stores there.
    Write(file, CrLf(SettingsWith({{"MOUSE SETTINGS", "Sensitivity", "7"}})));
    e2e::Process& dialog = Launch("/c");
    ASSERT_TRUE(run_.WindowNamed(kDialogTitle)) << dialog.ReadStderr();
    auto seen = run_.Inspect(kDialogTitle);
    ASSERT_TRUE(seen);
    EXPECT_NE(seen->Find("Edit", "7", "Mouse Settings"), nullptr);
    const Control* track = seen->Find("Button", "Track Mouse Movement", "Mouse Settings");
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->checked);
    const auto click = [&](const Control& c) {
        run_.Display().MovePointer(seen->client.x + c.rect.x + c.rect.width / 2,
                                   seen->client.y + c.rect.y + c.rect.height / 2);
        run_.Display().Click(1);
    };
    click(*track);
    EXPECT_TRUE(run_.Display().WaitFor(
        [&] {
            seen = run_.Inspect(kDialogTitle);
            const Control* box =
                seen ? seen->Find("Button", "Track Mouse Movement", "Mouse Settings") : nullptr;
            return box && !box->checked;
        },
        kReply));
    const Control* ok = seen->Find("Button", "OK", kDialogTitle);
    ASSERT_NE(ok, nullptr);
    click(*ok);
    ASSERT_EQ(dialog.WaitExit(kReply), ExitStatus::ExitCode(0));
    EXPECT_EQ(Read(file), CrLf(SettingsWith({{"MOUSE SETTINGS", "Track", "0"},
                                             {"MOUSE SETTINGS", "Sensitivity", "7"}})));
    EXPECT_EQ(FilesMade(), onlyThatFile);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsPlace,
    testing::Combine(
        testing::Values(
            Place{"AsciiFolder", "Savers", false},
            Place{"AccentedFolder", "Jos\xC3\xA9 M\xC3\xBCller", false},
            Place{"CyrillicFolder", "\xD0\xAD\xD0\xBA\xD1\x80\xD0\xB0\xD0\xBD", false},
            Place{"CjkFolder", "\xE5\xB1\x8F\xE5\xB9\x95\xE4\xBF\x9D\xE6\x8A\xA4", false},
            Place{"SystemFolder", nullptr, false}, Place{"ByItsAlias", "Screen Savers", true}),
        testing::Values(Profile{"AsciiAppData", "profile/AppData/Roaming"},
                        Profile{"CyrillicAppData",
                                "\xD0\xAF\xD1\x80\xD0\xBE\xD1\x81\xD0\xBB\xD0\xB0\xD0\xB2/AppData/"
                                "Roaming"})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

} // namespace
} // namespace winprog
