#include "framework/platform/userfolders.h"

#include "framework/core/text.h"
#include "framework/platform/linux/ownpaths.h"

#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace fw::platform {

namespace {

// True when the path lies in a tree of the effective user: reached through
// their folders and links and root's only, and what of it is there ends in a
// folder of theirs (so that whatever is missing would be made in their own).
bool InUsersTree(const std::string& path) {
    Descriptor folder;
    return LocateFolder(path, MissingFolders::StopAtThem, folder) == Reach::Reached &&
           OwnFolder(folder.Get());
}

bool Absolute(const char* path) {
    return path && path[0] == '/';
}

// The effective user's home: HOME when it is theirs; else (root under sudo or su
// keeps the HOME of the user who asked) the one the password database gives.
std::string Home() {
    if (const char* home = std::getenv("HOME"); Absolute(home) && InUsersTree(home)) return home;
    std::vector<char> buf(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buf.data(), buf.size(), &found) == 0 && found &&
        Absolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

// The same path with no empty and no "." names and no slash at the end, as it is
// shown in messages ("//brindlemoor" for an XDG_CONFIG_HOME of "/" tells nobody
// anything). ".." stays: with links on the way it is not the same as dropping a
// name.
std::string Normalised(const std::string& path) {
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view name(path.data() + start, slash - start);
        if (!name.empty() && name != ".") out.append("/").append(name);
        start = slash + 1;
    }
    return out.empty() ? "/" : out;
}

} // namespace

bool UsersOwnFolder(const std::string& folder) {
    Descriptor fd;
    if (LocateFolder(folder, MissingFolders::Refuse, fd) != Reach::Reached || !OwnFolder(fd.Get()))
        return false;
    Probe("faccessat");
    return faccessat(fd.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

bool MakeFolders(const std::string& folder) {
    Descriptor fd;
    return LocateFolder(folder, MissingFolders::Make, fd) == Reach::Reached;
}

bool InstalledForAllUsers(const std::string& programPath) {
    return programPath.starts_with("/usr/");
}

std::string UserSettingsFolder(std::string_view programName) {
    // Only an absolute XDG_CONFIG_HOME counts (a relative one would depend on
    // where the program happens to be started), and only in the user's own tree.
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); Absolute(xdg) && InUsersTree(xdg)) {
        base = xdg;
    } else {
        const std::string home = Home();
        if (home.empty()) return {};
        base = home + "/.config";
    }
    return Normalised(base + "/" + LowerCase(programName));
}

} // namespace fw::platform
