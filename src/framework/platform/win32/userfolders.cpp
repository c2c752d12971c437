#include "framework/platform/userfolders.h"

#include "framework/core/text.h"

#include <windows.h>

#include <shlobj.h>

#include <cstdlib>

namespace fw::platform {

namespace {

bool IsSlash(char c) {
    return c == '\\' || c == '/';
}

// "C:\..." or "\\server\share\...": a path that does not depend on where the
// program happens to be started.
bool Absolute(std::string_view path) {
    return (path.size() >= 3 && path[1] == ':' && IsSlash(path[2])) ||
           (path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1]));
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 3 && IsSlash(path.back()))
        path.pop_back();
    return path;
}

// The same path with every slash a backslash and the letters in lower case:
// Windows' file names compare so.
std::string Comparable(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return LowerCase(path);
}

// True when path lies inside folder.
bool Inside(const std::string& path, const std::string& folder) {
    const std::string p = Comparable(path);
    const std::string f = Comparable(WithoutTrailingSlashes(folder));
    return !f.empty() && p.size() > f.size() && p.starts_with(f) && p[f.size()] == '\\';
}

std::string ShellFolder(int id) {
    char path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

} // namespace

// Windows decides by the folder's access rules, which no attribute tells: the
// answer is whether a file can be made there (and it is removed again at once).
bool UsersOwnFolder(const std::string& folder) {
    const std::string stem = WithoutTrailingSlashes(folder) + "\\.write-probe-" +
                             std::to_string(GetCurrentProcessId()) + "-";
    for (unsigned attempt = 0; attempt < 10; ++attempt) {
        const std::string probe = stem + std::to_string(attempt);
        const HANDLE file =
            CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

bool MakeFolders(const std::string& folder) {
    const std::string path = WithoutTrailingSlashes(folder);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return attributes & FILE_ATTRIBUTE_DIRECTORY;
    const auto slash = path.find_last_of("\\/");
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The Windows folder (the system folder, where a screen saver is copied for every
// user, is inside it) and the program folders belong to the machine: no user's
// settings go there, even where an administrator could write.
bool InstalledForAllUsers(const std::string& programPath) {
    char windows[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
    if (n > 0 && n < MAX_PATH && Inside(programPath, windows)) return true;
    for (const int id : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86})
        if (Inside(programPath, ShellFolder(id))) return true;
    return false;
}

// %APPDATA%\<name>, the user's roaming settings; the shell's own answer when the
// variable is missing or not an absolute path.
std::string UserSettingsFolder(std::string_view programName) {
    std::string base;
    if (const char* appData = std::getenv("APPDATA"); appData && Absolute(appData))
        base = appData;
    else
        base = ShellFolder(CSIDL_APPDATA);
    if (base.empty()) return {};
    return WithoutTrailingSlashes(base) + "\\" + std::string(programName);
}

} // namespace fw::platform
