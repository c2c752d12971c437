#include "framework/platform/files.h"
#include "framework/platform/linux/ownpaths.h"
#include "framework/platform/rewrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fw::platform {

namespace {
void (*systemCallProbe)(const char*) = nullptr;
} // namespace

void Probe(const char* call) {
    if (systemCallProbe) systemCallProbe(call);
}

namespace {

// Every open: no descriptor leaks into programs we start, no terminal becomes
// ours, and no pipe or device makes the open wait.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

constexpr std::string_view kNameChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;

// Links are never followed here: the place was reached by following them under
// the rules of ownpaths.h, and a name that became a link since is not ours.
int OpenAt(int folder, const std::string& name, int flags, mode_t mode = 0) {
    int fd;
    do {
        Probe("openat");
        fd = openat(folder, name.c_str(), flags | kOpenFlags | O_NOFOLLOW, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void Close(int fd) {
    Probe("close");
    close(fd);
}

bool LookAt(int folder, const std::string& name, struct stat& st) {
    Probe("fstatat");
    return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool Fstat(int fd, struct stat& st) {
    Probe("fstat");
    return fstat(fd, &st) == 0;
}

bool Lock(int fd, int how) {
    int r;
    do {
        Probe("flock");
        r = flock(fd, how);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool Sync(int fd) {
    Probe("fsync");
    return fsync(fd) == 0;
}

bool Truncate(int fd, std::size_t size) {
    Probe("ftruncate");
    return ftruncate(fd, static_cast<off_t>(size)) == 0;
}

bool Fchmod(int fd, mode_t mode) {
    Probe("fchmod");
    return fchmod(fd, mode) == 0;
}

bool Rename(int folder, const std::string& from, const std::string& to) {
    Probe("renameat");
    return renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

bool Unlink(int folder, const std::string& name) {
    Probe("unlinkat");
    return unlinkat(folder, name.c_str(), 0) == 0;
}

bool WriteAt(int fd, std::string_view data, std::size_t at) {
    while (!data.empty()) {
        Probe("pwrite");
        const ssize_t n = pwrite(fd, data.data(), data.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads on from where the descriptor is, until the end or one byte past limit,
// so that the caller can tell a file that holds more.
bool ReadUpTo(int fd, std::size_t limit, std::string& out) {
    out.clear();
    char buf[8192];
    while (out.size() <= limit) {
        Probe("read");
        const ssize_t n = read(fd, buf, std::min(sizeof buf, limit + 1 - out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

bool IsRegularUpTo(const struct stat& st, std::size_t limit) {
    return S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= limit;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string TemporaryPrefix(const std::string& name) {
    return "." + name + ".";
}

bool IsTemporaryOf(std::string_view entry, const std::string& name) {
    const std::string prefix = TemporaryPrefix(name);
    return entry.size() == prefix.size() + kSuffixLength && entry.starts_with(prefix) &&
           entry.find_first_not_of(kNameChars, prefix.size()) == std::string_view::npos;
}

std::string TemporaryName(const std::string& name) {
    std::random_device random;
    std::string tmp = TemporaryPrefix(name);
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        tmp += kNameChars[random() % kNameChars.size()];
    return tmp;
}

std::vector<std::string> FolderEntries(int folder) {
    std::vector<std::string> names;
    const int fd = OpenAt(folder, ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0) return names;
    Probe("fdopendir");
    DIR* d = fdopendir(fd);
    if (!d) {
        Close(fd);
        return names;
    }
    Probe("readdir");
    while (const dirent* e = readdir(d))
        names.emplace_back(e->d_name);
    Probe("closedir");
    closedir(d);
    return names;
}

// A writer holds a lock on its new file from just after making it until it has
// renamed it, and a lock ends with the process that holds it, however that ends.
// So a file of ours that we can lock was left by a writer that is gone.
void RemoveIfAbandoned(int folder, const std::string& name) {
    const int fd = OpenAt(folder, name, O_RDONLY);
    if (fd < 0) return;
    struct stat held {};
    struct stat named {};
    if (Fstat(fd, held) && S_ISREG(held.st_mode) && Lock(fd, LOCK_EX | LOCK_NB) &&
        LookAt(folder, name, named) && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        (void)Unlink(folder, name);
    Close(fd);
}

void RemoveLeftovers(const FilePlace& place) {
    for (const std::string& entry : FolderEntries(place.folder.Get()))
        if (IsTemporaryOf(entry, place.name)) RemoveIfAbandoned(place.folder.Get(), entry);
}

// Makes a new file beside the target, locked. Another writer tidying up may take it
// for a leftover in the moment before the lock; it is then gone, and we start again.
// Where the file system has no locks, nobody can lock it to remove it either.
int CreateTemporary(const FilePlace& place, std::string& tmp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = TemporaryName(place.name);
        const int fd = OpenAt(place.folder.Get(), tmp, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        (void)Lock(fd, LOCK_EX);
        struct stat st {};
        if (Fstat(fd, st) && st.st_nlink > 0) return fd;
        Close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool Refusal(int error) {
    return error == EACCES || error == EPERM;
}

// Writes the file through a new file beside it, renamed over it. Only in a folder
// of the user's own: nothing is made in anyone else's.
bool WriteThroughNewFile(const FilePlace& place, std::string_view content, mode_t mode,
                         bool& folderRefused) {
    if (!OwnFolder(place.folder.Get())) {
        folderRefused = true;
        return false;
    }
    RemoveLeftovers(place);
    std::string tmp;
    const int fd = CreateTemporary(place, tmp);
    if (fd < 0) {
        folderRefused = Refusal(errno);
        return false;
    }
    const bool ok = WriteAt(fd, content, 0) && Fchmod(fd, mode) && Sync(fd) &&
                    Rename(place.folder.Get(), tmp, place.name);
    if (!ok) {
        // A folder open to all with the sticky bit lets us make files but not
        // rename over another user's.
        folderRefused = Refusal(errno);
        (void)Unlink(place.folder.Get(), tmp);
    }
    Close(fd); // only now: until it has its name, the lock keeps the new file from tidiers
    return ok;
}

bool Holds(int fd, std::string_view content) {
    struct stat st {};
    std::string now;
    return Fstat(fd, st) && IsRegularUpTo(st, content.size()) &&
           ReadUpTo(fd, content.size(), now) && now == content;
}

class OpenFile final : public RewritableFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    bool WriteAt(std::string_view data, std::size_t at) override {
        return platform::WriteAt(fd_, data, at);
    }
    bool CutAt(std::size_t size) override { return Truncate(fd_, size); }
    bool Flush() override { return Sync(fd_); }

private:
    int fd_;
};

bool RewriteInPlace(const FilePlace& place, const Replacement& change) {
    const int fd = OpenAt(place.folder.Get(), place.name, O_RDWR);
    if (fd < 0) return false;
    OpenFile file(fd);
    const bool ok = Holds(fd, change.oldContent) && RewriteSteps(file, change);
    Close(fd);
    return ok;
}

} // namespace

FileRead ReadWholeFile(const std::string& path, std::size_t limit, std::string& out) {
    out.clear();
    FilePlace place;
    if (const Reach reach = LocateFile(path, place); reach != Reach::Reached)
        return reach == Reach::Missing ? FileRead::Missing : FileRead::Refused;
    // A look before opening, since opening some devices already does something;
    // and a look at what was opened, which may not be what was looked at.
    struct stat st {};
    if (!LookAt(place.folder.Get(), place.name, st))
        return errno == ENOENT ? FileRead::Missing : FileRead::Refused;
    if (!IsRegularUpTo(st, limit)) return FileRead::Refused;
    const int fd = OpenAt(place.folder.Get(), place.name, O_RDONLY);
    if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Refused;
    const bool ok = Fstat(fd, st) && IsRegularUpTo(st, limit) && ReadUpTo(fd, limit, out) &&
                    out.size() <= limit;
    Close(fd);
    if (ok) return FileRead::Read;
    out.clear();
    return FileRead::Refused;
}

bool FileExists(const std::string& path) {
    FilePlace place;
    struct stat st {};
    return LocateFile(path, place) == Reach::Reached &&
           LookAt(place.folder.Get(), place.name, st) && !S_ISDIR(st.st_mode);
}

bool FileWritable(const std::string& path) {
    FilePlace place;
    if (LocateFile(path, place) != Reach::Reached) return false;
    Probe("faccessat");
    return faccessat(place.folder.Get(), place.name.c_str(), W_OK,
                     AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

bool ReplaceFile(const std::string& path, const Replacement& change) {
    FilePlace place;
    if (LocateFile(path, place) != Reach::Reached) return false;
    struct stat st {};
    const bool existed = LookAt(place.folder.Get(), place.name, st);
    if (existed ? !S_ISREG(st.st_mode) : errno != ENOENT) return false;
    const mode_t mode = existed ? (st.st_mode & 07777) : NewFileMode();
    bool folderRefused = false;
    if (WriteThroughNewFile(place, change.newContent, mode, folderRefused)) return true;
    return folderRefused && existed && RewriteInPlace(place, change);
}

bool ChangeFileLocked(const std::string& path, const std::function<bool()>& change) {
    FilePlace place;
    if (LocateFile(path, place) != Reach::Reached) return change();
    const int fd = OpenAt(place.folder.Get(), ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0) return change();
    // A lock we cannot have (a file system without locks) leaves the change to
    // itself, as it was before there were locks: better than no change at all.
    (void)Lock(fd, LOCK_EX);
    const bool ok = change();
    Close(fd);
    return ok;
}

void FlushFile(const std::string& path) {
    FilePlace place;
    if (LocateFile(path, place) != Reach::Reached) return;
    const int fd = OpenAt(place.folder.Get(), ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    (void)Sync(fd);
    Close(fd);
}

std::string_view NewTextLineEnd() {
    return "\n";
}

void SetSystemCallProbe(void (*probe)(const char* call)) {
    systemCallProbe = probe;
}

} // namespace fw::platform
