/*
 * Reads, checks and replaces files through POSIX calls. A replacement first resolves a symbolic
 * link and reads the old content, then writes a temporary file beside the target and renames it
 * over. Only when the folder refuses new files is the existing file overwritten, with the old
 * content kept in memory to undo a failure. One hook shared by the whole process hears the names
 * of system calls.
 */
#include "framework/platform/files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw::platform {

namespace {

void (*systemCallProbe)(const char*) = nullptr;

void Probe(const char* call) {
    if (systemCallProbe) systemCallProbe(call);
}

// A short write continues where it stopped: of 10 bytes at 0 with 4 taken, the other 6 go to
// offset 4.
bool WriteAll(int fd, std::string_view data, off_t at) {
    while (!data.empty()) {
        Probe("pwrite");
        const ssize_t n = pwrite(fd, data.data(), data.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

// The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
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

// Where a write really goes: the target of a symbolic link, so that the link stays.
std::string WriteTarget(const std::string& path) {
    struct stat st {};
    Probe("lstat");
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        Probe("realpath");
        // A link whose target is missing does not resolve; the path itself is then used.
        if (realpath(path.c_str(), buf)) return buf;
    }
    return path;
}

// Writes the file through a new file in the same folder, renamed over the old one.
bool ReplaceThroughNewFile(const std::string& path, std::string_view content, bool& folderRefused) {
    struct stat old {};
    Probe("stat");
    const bool existed = stat(path.c_str(), &old) == 0;
    const std::string dir = Directory(path);
    const auto slash = path.find_last_of('/');
    std::string tmp =
        dir + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    Probe("mkstemp");
    const int fd = mkstemp(tmp.data());
    if (fd < 0) {
        // Only a refusal of permission opens the way to overwriting in place; a full disk, for
        // one, does not.
        folderRefused = errno == EACCES || errno == EPERM;
        return false;
    }
    bool ok = WriteAll(fd, content, 0);
    Probe("fchmod");
    // mkstemp makes the file 0600, so the old file's mode, or the usual one for a new file, has to
    // be set.
    ok = ok && fchmod(fd, existed ? (old.st_mode & 07777) : NewFileMode()) == 0;
    Probe("fsync");
    // The content must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    ok = ok && fsync(fd) == 0;
    Probe("close");
    ok = close(fd) == 0 && ok;
    Probe("rename");
    ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        Probe("unlink");
        unlink(tmp.c_str());
    }
    return ok;
}

// Writes an existing file where it is, for a folder that takes no new files. A
// failure puts the old content back.
bool OverwriteInPlace(const std::string& path, std::string_view content, std::string_view old) {
    Probe("open");
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, content, 0);
    Probe("ftruncate");
    // Old content of 10 bytes under a new one of 4 would otherwise keep its last 6.
    ok = ok && ftruncate(fd, static_cast<off_t>(content.size())) == 0;
    Probe("fsync");
    ok = ok && fsync(fd) == 0;
    if (!ok) {
        if (WriteAll(fd, old, 0)) (void)ftruncate(fd, static_cast<off_t>(old.size()));
        (void)fsync(fd);
    }
    Probe("close");
    ok = close(fd) == 0 && ok;
    return ok;
}

} // namespace

FileRead ReadWholeFile(const std::string& path, std::string& out) {
    Probe("open");
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A folder that fails to open counts as missing, since FileExists is false for folders; out is
    // untouched here.
    if (fd < 0) return FileExists(path) ? FileRead::Refused : FileRead::Missing;
    out.clear();
    char buf[8192];
    for (;;) {
        Probe("read");
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return FileRead::Refused;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return FileRead::Read;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    Probe("stat");
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FileWritable(const std::string& path) {
    Probe("access");
    return access(path.c_str(), W_OK) == 0;
}

bool ReplaceFile(const std::string& path, std::string_view content) {
    const std::string target = WriteTarget(path);
    std::string old;
    // Without the old content there is nothing to put back, so an unreadable file is never
    // overwritten in place.
    const bool existed = ReadWholeFile(target, old) == FileRead::Read;
    bool folderRefused = false;
    if (ReplaceThroughNewFile(target, content, folderRefused)) return true;
    return folderRefused && existed && FileWritable(target) &&
           OverwriteInPlace(target, content, old);
}

void FlushFile(const std::string& path) {
    Probe("open");
    // A rename is recorded in the folder, so the folder is flushed, the one holding the link's
    // target.
    const int fd = open(Directory(WriteTarget(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    Probe("fsync");
    (void)fsync(fd);
    close(fd);
}

void SetSystemCallProbe(void (*probe)(const char* call)) {
    systemCallProbe = probe;
}

} // namespace fw::platform
