#include "framework/platform/linux/ownpaths.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fw::platform {

Descriptor::~Descriptor() {
    if (fd_ >= 0) close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

int Descriptor::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

namespace {

// As many links as Linux follows in one path before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

bool Trusted(const struct stat& st) {
    return st.st_uid == geteuid() || st.st_uid == 0;
}

std::deque<std::string> Names(std::string_view path) {
    std::deque<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) names.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

// A name in a folder, itself (a link is not followed), as a place to look at.
Descriptor Entry(int folder, const std::string& name) {
    Probe("openat");
    return Descriptor(openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

bool Look(int fd, struct stat& st) {
    Probe("fstat");
    return fstat(fd, &st) == 0;
}

bool LinkTarget(int link, std::string& target) {
    char buf[PATH_MAX];
    Probe("readlinkat");
    const ssize_t n = readlinkat(link, "", buf, sizeof buf);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof buf) return false;
    target.assign(buf, static_cast<std::size_t>(n));
    return true;
}

bool MakeFolder(int folder, const std::string& name) {
    Probe("mkdirat");
    return mkdirat(folder, name.c_str(), 0777) == 0 || errno == EEXIST;
}

Reach Failure(int error) {
    return error == ENOENT || error == ENOTDIR ? Reach::Missing : Reach::Refused;
}

// Follows path name by name from the root. With toFile the last name is the
// file's, which need not exist (and whose links are followed like any other);
// without it every name is a folder's.
Reach Walk(const std::string& path, bool toFile, MissingFolders missing, Descriptor& folder,
           std::string& name) {
    if (path.empty() || path.front() != '/') return Reach::Refused;
    std::vector<Descriptor> folders;
    folders.emplace_back(Entry(AT_FDCWD, "/"));
    struct stat st {};
    if (!folders.back().Valid() || !Look(folders.back().Get(), st)) return Reach::Refused;
    if (!Trusted(st)) return Reach::Refused;
    std::deque<std::string> rest = Names(path);
    int links = 0;
    while (!rest.empty()) {
        std::string next = std::move(rest.front());
        rest.pop_front();
        if (next == ".") continue;
        if (next == "..") {
            // The folders held are the real ones, links resolved: ".." goes up
            // from where the walk really is, as the kernel's does.
            if (folders.size() > 1) folders.pop_back();
            continue;
        }
        const int at = folders.back().Get();
        const bool last = rest.empty();
        Descriptor entry = Entry(at, next);
        if (!entry.Valid()) {
            if (errno != ENOENT) return Failure(errno);
            if (toFile && last) {
                folder = std::move(folders.back());
                name = std::move(next);
                return Reach::Reached;
            }
            if (missing == MissingFolders::StopAtThem) {
                folder = std::move(folders.back());
                return Reach::Reached;
            }
            if (missing == MissingFolders::Refuse) return Reach::Missing;
            if (!OwnFolder(at)) return Reach::Refused;
            if (!MakeFolder(at, next)) return Failure(errno);
            rest.push_front(std::move(next)); // looked at like any other next time
            continue;
        }
        if (!Look(entry.Get(), st) || !Trusted(st)) return Reach::Refused;
        if (S_ISLNK(st.st_mode)) {
            std::string target;
            if (++links > kMaxLinks || !LinkTarget(entry.Get(), target)) return Reach::Refused;
            if (target.front() == '/') folders.resize(1);
            const std::deque<std::string> names = Names(target);
            rest.insert(rest.begin(), names.begin(), names.end());
            continue;
        }
        if (toFile && last) {
            folder = std::move(folders.back());
            name = std::move(next);
            return Reach::Reached;
        }
        if (!S_ISDIR(st.st_mode)) return Reach::Missing;
        folders.push_back(std::move(entry));
    }
    if (toFile) return Reach::Refused; // the path names a folder, which is no file
    folder = std::move(folders.back());
    return Reach::Reached;
}

} // namespace

Reach LocateFile(const std::string& path, FilePlace& place) {
    return Walk(path, true, MissingFolders::Refuse, place.folder, place.name);
}

Reach LocateFolder(const std::string& path, MissingFolders missing, Descriptor& folder) {
    std::string unused;
    return Walk(path, false, missing, folder, unused);
}

bool OwnFolder(int folder) {
    struct stat st {};
    return Look(folder, st) && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

} // namespace fw::platform
