#include "framework/platform/files.h"

#include <windows.h>
// <windows.h> names ReplaceFile after its own function.
#undef ReplaceFile

#include <algorithm>
#include <cstdio>

namespace fw::platform {

namespace {

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }
    bool Close() {
        const bool ok = !Valid() || CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool WriteAll(HANDLE file, std::string_view data) {
    while (!data.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, data.data(), chunk, &written, nullptr) || written == 0) return false;
        data.remove_prefix(written);
    }
    return true;
}

std::string Directory(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string FileName(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a write really goes: the target of a symbolic link, so that the link stays.
std::string WriteTarget(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const Handle file(CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    char target[MAX_PATH * 4];
    if (!file.Valid()) return path;
    const DWORD n = GetFinalPathNameByHandleA(file.Get(), target, sizeof target, VOLUME_NAME_DOS);
    return n > 0 && n < sizeof target ? std::string(target, n) : path;
}

// A new file beside the one at path, for its next content.
HANDLE CreateNewFileBeside(const std::string& path, DWORD attributes, std::string& name) {
    const std::string stem = Directory(path) + "\\." + FileName(path) + ".";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%08lx%02x",
                      static_cast<unsigned long>(GetTickCount() ^ GetCurrentProcessId()), attempt);
        name = stem + suffix;
        const HANDLE file =
            CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Writes the file through a new file in the same folder, moved over the old one.
bool ReplaceThroughNewFile(const std::string& path, std::string_view content, bool& folderRefused) {
    // A replaced file keeps its attributes (hidden, say); read-only ones were refused before.
    const DWORD old = GetFileAttributesA(path.c_str());
    const DWORD attributes =
        old == INVALID_FILE_ATTRIBUTES
            ? FILE_ATTRIBUTE_NORMAL
            : (old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE)) |
                  FILE_ATTRIBUTE_NORMAL;
    std::string tmp;
    Handle file(CreateNewFileBeside(path, attributes, tmp));
    if (!file.Valid()) {
        folderRefused = GetLastError() == ERROR_ACCESS_DENIED;
        return false;
    }
    bool ok = WriteAll(file.Get(), content) && FlushFileBuffers(file.Get());
    ok = file.Close() && ok;
    ok = ok &&
         MoveFileExA(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileA(tmp.c_str());
    return ok;
}

// Writes an existing file where it is, for a folder that takes no new files. A
// failure puts the old content back.
bool OverwriteInPlace(const std::string& path, std::string_view content, std::string_view old) {
    const Handle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    const auto rewrite = [&](std::string_view data) {
        return SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN) == 0 &&
               WriteAll(file.Get(), data) && SetEndOfFile(file.Get()) &&
               FlushFileBuffers(file.Get());
    };
    if (rewrite(content)) return true;
    rewrite(old);
    return false;
}

} // namespace

FileRead ReadWholeFile(const std::string& path, std::string& out) {
    const Handle file(CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? FileRead::Missing
                                                                           : FileRead::Refused;
    out.clear();
    char buf[8192];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file.Get(), buf, sizeof buf, &n, nullptr)) return FileRead::Refused;
        if (n == 0) break;
        out.append(buf, n);
    }
    return FileRead::Read;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Windows refuses to write a read-only file to everyone, administrators too; for
// the rest, whether the file opens for writing is the answer.
bool FileWritable(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    const Handle file(CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid();
}

bool ReplaceFile(const std::string& path, std::string_view content) {
    const std::string target = WriteTarget(path);
    std::string old;
    const bool existed = ReadWholeFile(target, old) == FileRead::Read;
    bool folderRefused = false;
    if (ReplaceThroughNewFile(target, content, folderRefused)) return true;
    return folderRefused && existed && FileWritable(target) &&
           OverwriteInPlace(target, content, old);
}

// The new file was flushed before it was moved, and the move was written through:
// nothing is left to make durable.
void FlushFile(const std::string&) {}

} // namespace fw::platform
