#include "framework/platform/userfolders.h"

#include "framework/core/unicode.h"

#include <windows.h>

#include <initguid.h> // the known folders' ids, defined here rather than linked whole

#include <knownfolders.h>
#include <shlobj.h>

namespace fw::platform {

namespace {

using Path = std::wstring;

bool IsSlash(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// "C:\..." or "\\server\share\...": a path that does not depend on where the
// program happens to be started.
bool Absolute(std::wstring_view path) {
    return (path.size() >= 3 && path[1] == L':' && IsSlash(path[2])) ||
           (path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1]));
}

Path WithoutTrailingSlashes(Path path) {
    while (path.size() > 3 && IsSlash(path.back()))
        path.pop_back();
    return path;
}

// True when path lies inside folder. Windows' file names compare without regard
// to case, in every alphabet, and either slash separates.
bool Inside(Path path, Path folder) {
    folder = WithoutTrailingSlashes(std::move(folder));
    for (Path* p : {&path, &folder})
        for (wchar_t& c : *p)
            if (c == L'/') c = L'\\';
    const auto n = static_cast<int>(folder.size());
    return n > 0 && path.size() > folder.size() && path[folder.size()] == L'\\' &&
           CompareStringOrdinal(path.c_str(), n, folder.c_str(), n, TRUE) == CSTR_EQUAL;
}

Path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR found = nullptr;
    Path path;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &found))) path = found;
    CoTaskMemFree(found);
    return path;
}

Path Variable(const wchar_t* name) {
    Path value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) return {};
        if (n < value.size()) {
            value.resize(n);
            return value;
        }
        value.resize(n);
    }
}

bool MakeFoldersW(const Path& folder) {
    const Path path = WithoutTrailingSlashes(folder);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return attributes & FILE_ATTRIBUTE_DIRECTORY;
    const auto slash = path.find_last_of(L"\\/");
    if (slash != Path::npos && slash > 0 && !MakeFoldersW(path.substr(0, slash))) return false;
    return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

} // namespace

// Windows decides by the folder's access rules, which no attribute tells: the
// answer is whether a file can be made there (and it is removed again at once).
bool UsersOwnFolder(const std::string& folder) {
    const Path stem = WithoutTrailingSlashes(WideFromUtf8(folder)) + L"\\.write-probe-" +
                      std::to_wstring(GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0; attempt < 10; ++attempt) {
        const Path probe = stem + std::to_wstring(attempt);
        const HANDLE file =
            CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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
    return MakeFoldersW(WideFromUtf8(folder));
}

// The Windows folder (the system folder, where a screen saver is copied for every
// user, is inside it) and the program folders belong to the machine: no user's
// settings go there, even where an administrator could write.
bool InstalledForAllUsers(const std::string& programPath) {
    const Path program = WideFromUtf8(programPath);
    for (const KNOWNFOLDERID& id :
         {FOLDERID_Windows, FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86})
        if (Inside(program, KnownFolder(id))) return true;
    return false;
}

// %APPDATA%\<name>, the user's roaming settings; the shell's own answer when the
// variable is missing or not an absolute path.
std::string UserSettingsFolder(std::string_view programName) {
    Path base = Variable(L"APPDATA");
    if (!Absolute(base)) base = KnownFolder(FOLDERID_RoamingAppData);
    if (base.empty()) return {};
    return Utf8FromWide(WithoutTrailingSlashes(base)) + "\\" + std::string(programName);
}

} // namespace fw::platform
