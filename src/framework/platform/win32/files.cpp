#include "framework/platform/files.h"

#include "framework/core/unicode.h"
#include "framework/platform/rewrite.h"

#include <windows.h>
// <windows.h> names ReplaceFile after its own function.
#undef ReplaceFile

#include <algorithm>
#include <cstdint>

namespace fw::platform {

namespace {

void (*systemCallProbe)(const char*) = nullptr;

void Probe(const char* call) {
    if (systemCallProbe) systemCallProbe(call);
}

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
        Probe("WriteFile");
        if (!WriteFile(file, data.data(), chunk, &written, nullptr) || written == 0) return false;
        data.remove_prefix(written);
    }
    return true;
}

// Paths are UTF-8 in the framework and UTF-16 for Windows' wide functions, which
// take every name a user can give a file; the narrow ones only those of the ANSI
// code page.
using Path = std::wstring;

Path Wide(const std::string& path) {
    return WideFromUtf8(path);
}

Path Directory(const Path& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == Path::npos ? L"." : path.substr(0, slash);
}

Path FileName(const Path& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == Path::npos ? path : path.substr(slash + 1);
}

// Where a write really goes: the target of a symbolic link, so that the link stays.
Path WriteTarget(const Path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const Handle file(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.Valid()) return path;
    Path target(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(
            file.Get(), target.data(), static_cast<DWORD>(target.size()), VOLUME_NAME_DOS);
        if (n == 0) return path;
        if (n < target.size()) {
            target.resize(n);
            return target;
        }
        target.resize(n);
    }
}

constexpr std::size_t kSuffixLength = 6;

// New files of ours left beside the file by a writer that was killed. A writer
// holds its new file open without sharing, so the one still at work keeps its
// own: Windows refuses to delete it.
void RemoveLeftovers(const Path& path) {
    const Path stem = Directory(path) + L"\\." + FileName(path) + L".";
    WIN32_FIND_DATAW found;
    Probe("FindFirstFile");
    const HANDLE search = FindFirstFileW((stem + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    const Path prefix = L"." + FileName(path) + L".";
    do {
        const Path name = found.cFileName;
        if (name.size() != prefix.size() + kSuffixLength ||
            name.compare(0, prefix.size(), prefix) ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        Probe("DeleteFile");
        DeleteFileW((Directory(path) + L"\\" + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A new file beside the one at path, for its next content.
HANDLE CreateNewFileBeside(const Path& path, DWORD attributes, Path& name) {
    const Path stem = Directory(path) + L"\\." + FileName(path) + L".";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        unsigned long seed =
            (GetTickCount() ^ (GetCurrentProcessId() << 8) ^ (attempt * 2654435761u)) & 0xFFFFFF;
        Path suffix(kSuffixLength, L'0');
        for (auto digit = suffix.rbegin(); digit != suffix.rend(); ++digit, seed >>= 4)
            *digit = L"0123456789abcdef"[seed & 0xF];
        name = stem + suffix;
        Probe("CreateFile");
        const HANDLE file =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Writes the file through a new file in the same folder, moved over the old one.
bool ReplaceThroughNewFile(const Path& path, std::string_view content, bool& folderRefused) {
    // A replaced file keeps its attributes (hidden, say); read-only ones were refused before.
    const DWORD old = GetFileAttributesW(path.c_str());
    const DWORD attributes =
        old == INVALID_FILE_ATTRIBUTES
            ? FILE_ATTRIBUTE_NORMAL
            : (old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE)) |
                  FILE_ATTRIBUTE_NORMAL;
    RemoveLeftovers(path);
    Path tmp;
    Handle file(CreateNewFileBeside(path, attributes, tmp));
    if (!file.Valid()) {
        folderRefused = GetLastError() == ERROR_ACCESS_DENIED;
        return false;
    }
    Probe("FlushFileBuffers");
    bool ok = WriteAll(file.Get(), content) && FlushFileBuffers(file.Get());
    ok = file.Close() && ok;
    if (ok) Probe("MoveFileEx");
    ok = ok &&
         MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(tmp.c_str());
    return ok;
}

bool WriteAt(HANDLE file, std::string_view data, std::size_t at) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(at);
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) && WriteAll(file, data);
}

bool CutAt(HANDLE file, std::size_t size) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(size);
    Probe("SetEndOfFile");
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

bool Flush(HANDLE file) {
    Probe("FlushFileBuffers");
    return FlushFileBuffers(file);
}

// Only a file on a disk counts, no folder and no device, and only up to limit bytes.
bool IsPlainFileUpTo(HANDLE file, std::size_t limit) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const auto size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return size <= limit;
}

bool ReadUpTo(HANDLE file, std::size_t limit, std::string& out) {
    out.clear();
    char buf[8192];
    for (;;) {
        DWORD n = 0;
        Probe("ReadFile");
        if (!ReadFile(file, buf, sizeof buf, &n, nullptr)) return false;
        if (n == 0) return true;
        out.append(buf, n);
        if (out.size() > limit) return false;
    }
}

class OpenFile final : public RewritableFile {
public:
    explicit OpenFile(HANDLE file) : file_(file) {}
    bool WriteAt(std::string_view data, std::size_t at) override {
        return platform::WriteAt(file_, data, at);
    }
    bool CutAt(std::size_t size) override { return platform::CutAt(file_, size); }
    bool Flush() override { return platform::Flush(file_); }

private:
    HANDLE file_;
};

// Writes an existing file where it is, for a folder that takes no new files,
// unless someone else has changed it since it was read.
bool RewriteInPlace(const Path& path, const Replacement& change) {
    Probe("CreateFile");
    const Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string now;
    OpenFile open(file.Get());
    return file.Valid() && IsPlainFileUpTo(file.Get(), change.oldContent.size()) &&
           ReadUpTo(file.Get(), change.oldContent.size(), now) && now == change.oldContent &&
           RewriteSteps(open, change);
}

// Windows refuses to write a read-only file to everyone, administrators too; for
// the rest, whether the file opens for writing is the answer.
bool Writable(const Path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    const Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid();
}

} // namespace

FileRead ReadWholeFile(const std::string& path, std::size_t limit, std::string& out) {
    out.clear();
    const Path wide = Wide(path);
    Probe("CreateFile");
    const Handle file(CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES ? FileRead::Missing
                                                                           : FileRead::Refused;
    if (IsPlainFileUpTo(file.Get(), limit) && ReadUpTo(file.Get(), limit, out))
        return FileRead::Read;
    out.clear();
    return FileRead::Refused;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileWritable(const std::string& path) {
    return Writable(Wide(path));
}

bool ReplaceFile(const std::string& path, const Replacement& change) {
    const Path target = WriteTarget(Wide(path));
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    if (existed && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    bool folderRefused = false;
    if (ReplaceThroughNewFile(target, change.newContent, folderRefused)) return true;
    return folderRefused && existed && Writable(target) && RewriteInPlace(target, change);
}

// Windows locks no folder, and a lock on the file would go with the file that a
// replacement puts aside: the lock is a mutex named after the file's full path in
// lower case (as Windows matches names), which every process of the session sees.
bool ChangeFileLocked(const std::string& path, const std::function<bool()>& change) {
    const Path target = WriteTarget(Wide(path));
    Path full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetFullPathNameW(target.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return change();
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
    // A mutex's name may not hold a backslash: the path's FNV-1a hash stands for it.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const wchar_t c : full) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 0x100000001b3ull;
    }
    Path name = L"Local\\brindlemoor-settings-";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += L"0123456789abcdef"[(hash >> shift) & 0xf];
    Probe("CreateMutex");
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) return change();
    Probe("WaitForSingleObject");
    // Abandoned: its last holder ended during its change, which left the file whole.
    const DWORD waited = WaitForSingleObject(mutex, INFINITE);
    const bool held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    const bool ok = change();
    if (held) ReleaseMutex(mutex);
    CloseHandle(mutex);
    return ok;
}

std::string_view NewTextLineEnd() {
    return "\r\n";
}

// The new file was flushed before it was moved, and the move was written through:
// nothing is left to make durable.
void FlushFile(const std::string&) {}

void SetSystemCallProbe(void (*probe)(const char* call)) {
    systemCallProbe = probe;
}

} // namespace fw::platform
