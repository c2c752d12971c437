#include "framework/platform/files.h"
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

void Probe(const char* call) {
    if (systemCallProbe) systemCallProbe(call);
}

// Every open: no descriptor leaks into programs we start, no terminal becomes
// ours, and no pipe or device makes the open wait.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// As many links as Linux follows in one path before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

constexpr std::string_view kNameChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;

int Open(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        Probe("open");
        fd = open(path.c_str(), flags | kOpenFlags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void Close(int fd) {
    Probe("close");
    close(fd);
}

bool Stat(const std::string& path, struct stat& st) {
    Probe("stat");
    return stat(path.c_str(), &st) == 0;
}

bool Lstat(const std::string& path, struct stat& st) {
    Probe("lstat");
    return lstat(path.c_str(), &st) == 0;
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

bool Rename(const std::string& from, const std::string& to) {
    Probe("rename");
    return rename(from.c_str(), to.c_str()) == 0;
}

bool Unlink(const std::string& path) {
    Probe("unlink");
    return unlink(path.c_str()) == 0;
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

std::string Directory(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file at the end of a path's chain of symbolic links, which need not exist.
bool FollowLinks(std::string path, std::string& target) {
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (!Lstat(path, st) || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        char buf[PATH_MAX];
        Probe("readlink");
        const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
        if (n <= 0 || static_cast<std::size_t>(n) == sizeof buf) return false;
        const std::string next(buf, static_cast<std::size_t>(n));
        const std::string dir = Directory(path);
        path = next.front() == '/' ? next : (dir == "/" ? "" : dir) + "/" + next;
    }
    return false;
}

std::string TemporaryPrefix(const std::string& name) {
    return "." + name + ".";
}

bool IsTemporaryOf(std::string_view entry, const std::string& name) {
    const std::string prefix = TemporaryPrefix(name);
    return entry.size() == prefix.size() + kSuffixLength && entry.starts_with(prefix) &&
           entry.find_first_not_of(kNameChars, prefix.size()) == std::string_view::npos;
}

std::string TemporaryName(const std::string& path) {
    std::random_device random;
    std::string name = Directory(path) + "/" + TemporaryPrefix(BaseName(path));
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        name += kNameChars[random() % kNameChars.size()];
    return name;
}

std::vector<std::string> FolderEntries(const std::string& dir) {
    std::vector<std::string> names;
    Probe("opendir");
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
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
void RemoveIfAbandoned(const std::string& path) {
    const int fd = Open(path, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat held {};
    struct stat named {};
    if (Fstat(fd, held) && S_ISREG(held.st_mode) && Lock(fd, LOCK_EX | LOCK_NB) &&
        Lstat(path, named) && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        (void)Unlink(path);
    Close(fd);
}

void RemoveLeftovers(const std::string& path) {
    const std::string dir = Directory(path), name = BaseName(path);
    for (const std::string& entry : FolderEntries(dir))
        if (IsTemporaryOf(entry, name)) RemoveIfAbandoned(dir + "/" + entry);
}

// Makes a new file beside path, locked. Another writer tidying up may take it for
// a leftover in the moment before the lock; it is then gone, and we start again.
// Where the file system has no locks, nobody can lock it to remove it either.
int CreateTemporary(const std::string& path, std::string& tmp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = TemporaryName(path);
        const int fd = Open(tmp, O_RDWR | O_CREAT | O_EXCL, 0600);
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

// Writes the file through a new file beside it, renamed over it.
bool WriteThroughNewFile(const std::string& path, std::string_view content, mode_t mode,
                         bool& folderRefused) {
    RemoveLeftovers(path);
    std::string tmp;
    const int fd = CreateTemporary(path, tmp);
    if (fd < 0) {
        folderRefused = Refusal(errno);
        return false;
    }
    const bool ok = WriteAt(fd, content, 0) && Fchmod(fd, mode) && Sync(fd) && Rename(tmp, path);
    if (!ok) {
        // A folder open to all with the sticky bit lets us make files but not
        // rename over another user's.
        folderRefused = Refusal(errno);
        (void)Unlink(tmp);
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

bool RewriteInPlace(const std::string& path, const Replacement& change) {
    const int fd = Open(path, O_RDWR);
    if (fd < 0) return false;
    OpenFile file(fd);
    const bool ok = Holds(fd, change.oldContent) && RewriteSteps(file, change);
    Close(fd);
    return ok;
}

} // namespace

FileRead ReadWholeFile(const std::string& path, std::size_t limit, std::string& out) {
    out.clear();
    // A look before opening, since opening some devices already does something;
    // and a look at what was opened, which may not be what was looked at.
    struct stat st {};
    if (!Stat(path, st))
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Refused;
    if (!IsRegularUpTo(st, limit)) return FileRead::Refused;
    const int fd = Open(path, O_RDONLY);
    if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Refused;
    const bool ok = Fstat(fd, st) && IsRegularUpTo(st, limit) && ReadUpTo(fd, limit, out) &&
                    out.size() <= limit;
    Close(fd);
    if (ok) return FileRead::Read;
    out.clear();
    return FileRead::Refused;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return Stat(path, st) && !S_ISDIR(st.st_mode);
}

bool FileWritable(const std::string& path) {
    Probe("access");
    return access(path.c_str(), W_OK) == 0;
}

bool ReplaceFile(const std::string& path, const Replacement& change) {
    std::string target;
    if (!FollowLinks(path, target)) return false;
    struct stat st {};
    const bool existed = Lstat(target, st);
    if (existed ? !S_ISREG(st.st_mode) : errno != ENOENT) return false;
    const mode_t mode = existed ? (st.st_mode & 07777) : NewFileMode();
    bool folderRefused = false;
    if (WriteThroughNewFile(target, change.newContent, mode, folderRefused)) return true;
    return folderRefused && existed && RewriteInPlace(target, change);
}

void FlushFile(const std::string& path) {
    std::string target;
    if (!FollowLinks(path, target)) return;
    const int fd = Open(Directory(target), O_RDONLY | O_DIRECTORY);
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
