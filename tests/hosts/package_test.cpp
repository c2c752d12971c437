// The Debian packages the host tests run from, installed with dpkg -i before those tests
// and removed with dpkg -r after them (CTest runs the two tests here as their fixture):
// both must go cleanly, and the removal must leave nothing of the packages behind, not even
// a file the program wrote beside itself.
#include "support/command.h"

#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using bm_hosts::CommandResult;
using bm_hosts::RunCommand;
namespace fs = std::filesystem;

const e2e::Environment kNoQuestions = {{"DEBIAN_FRONTEND", "noninteractive"}};

std::vector<fs::path> BuiltPackages() {
    std::vector<fs::path> debs;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(BM_HOSTS_PACKAGES, ec))
        if (item.path().extension() == ".deb") debs.push_back(item.path());
    std::sort(debs.begin(), debs.end());
    return debs;
}

std::string Field(const fs::path& deb, const std::string& name) {
    auto text = RunCommand("dpkg-deb", {"--field", deb.string(), name}).out;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::vector<std::string> PackageNames() {
    std::vector<std::string> names;
    for (const auto& deb : BuiltPackages())
        names.push_back(Field(deb, "Package"));
    return names;
}

// Other people's package installs on this machine hold dpkg's lock for a while; wait for
// them rather than fail.
CommandResult Dpkg(const std::vector<std::string>& args) {
    CommandResult result;
    e2e::WaitFor(
        [&] {
            result = RunCommand("dpkg", args, kNoQuestions, 5min);
            return !(result.status == e2e::ExitStatus::ExitCode(2) &&
                     result.err.find("lock") != std::string::npos);
        },
        3min, 1s);
    return result;
}

// dpkg's state of a package; empty when dpkg no longer knows it at all.
std::string Status(const std::string& package) {
    return RunCommand("dpkg-query", {"--show", "--showformat=${db:Status-Status}", package}).out;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool OwnedByAnotherPackage(const fs::path& path) {
    return RunCommand("dpkg-query", {"--search", path.string()}).Succeeded();
}

class Package : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "installing a package with dpkg needs root";
        ASSERT_FALSE(BuiltPackages().empty())
            << "no package in " << BM_HOSTS_PACKAGES << ": the test package.build makes them";
    }
};

TEST_F(Package, InstallsWithTheLibrariesItNeeds) {
    const auto debs = BuiltPackages();
    const auto program = std::find_if(debs.begin(), debs.end(), [](const fs::path& deb) {
        return Field(deb, "Package") == "brindlemoor";
    });
    ASSERT_NE(program, debs.end());
    // Computed from the program's libraries, not written by hand.
    const std::string depends = Field(*program, "Depends");
    for (const char* library : {"libc6", "libqt6widgets6"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;

    std::vector<std::string> args = {"--install"};
    for (const auto& deb : debs)
        args.push_back(deb.string());
    const auto installed = Dpkg(args);
    ASSERT_TRUE(installed.Succeeded()) << installed.Describe();
    for (const auto& name : PackageNames())
        EXPECT_EQ(Status(name), "installed") << name;
}

// The files that make the program known name it with /s, which alone means "saver", and
// name the program the package installed.
TEST_F(Package, TellsEveryHostToRunTheProgramWithSlashS) {
    ASSERT_EQ(Status("brindlemoor"), "installed");
    EXPECT_EQ(fs::canonical("/usr/libexec/xscreensaver/brindlemoor"), "/usr/bin/brindlemoor");

    const std::string entry = ReadFile("/usr/share/applications/screensavers/brindlemoor.desktop");
    EXPECT_NE(entry.find("\nExec=brindlemoor /s\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nCategories=Screensaver;\n"), std::string::npos) << entry;

    const std::string xml = ReadFile("/usr/share/xscreensaver/config/brindlemoor.xml");
    EXPECT_NE(xml.find("<screensaver name=\"brindlemoor\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<command arg=\"/s\"/>"), std::string::npos) << xml;

    const std::string wrapper = ReadFile("/usr/libexec/xsecurelock/saver_brindlemoor");
    EXPECT_NE(wrapper.find("\nexec \"/usr/bin/brindlemoor\" /s\n"), std::string::npos) << wrapper;

    for (const char* desktop : {"/usr/share/applications/brindlemoor.desktop",
                                "/usr/share/applications/screensavers/brindlemoor.desktop"}) {
        const auto checked = RunCommand("desktop-file-validate", {desktop});
        EXPECT_TRUE(checked.Succeeded() && checked.out.find("error") == std::string::npos)
            << checked.Describe();
    }
    const auto manual =
        RunCommand("man", {"--warnings", "-l", "/usr/share/man/man1/brindlemoor.1.gz"},
                   {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}});
    EXPECT_TRUE(manual.Succeeded() && manual.err.empty()) << manual.Describe();
}

TEST_F(Package, RemovesWithoutATrace) {
    std::vector<fs::path> files;
    std::set<fs::path> folders;
    const auto names = PackageNames();
    for (const auto& name : names) {
        const auto listed = RunCommand("dpkg-query", {"--listfiles", name});
        ASSERT_TRUE(listed.Succeeded()) << listed.Describe();
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line == "/.") continue;
            if (fs::is_directory(fs::symlink_status(line)))
                folders.insert(line);
            else
                files.push_back(line);
        }
    }
    std::vector<std::string> args = {"--remove"};
    args.insert(args.end(), names.begin(), names.end());
    const auto removed = Dpkg(args);
    ASSERT_TRUE(removed.Succeeded()) << removed.Describe();

    // Removed with nothing kept, not even as "config-files".
    for (const auto& name : names)
        EXPECT_TRUE(Status(name).empty() || Status(name) == "not-installed") << Status(name);
    for (const auto& file : files) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file << " is left";
        // Nor anything the program made beside its files, such as its settings file.
        std::error_code ec;
        for (const auto& item : fs::directory_iterator(file.parent_path(), ec))
            EXPECT_NE(item.path().filename().string().rfind(file.stem().string(), 0), 0u)
                << item.path() << " is left beside " << file;
    }
    for (const auto& folder : folders)
        EXPECT_TRUE(!fs::exists(folder) || OwnedByAnotherPackage(folder) || !fs::is_empty(folder))
            << folder << " is left empty";
}

} // namespace
