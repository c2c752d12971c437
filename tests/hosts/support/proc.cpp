/*
 * Answers questions about processes and their family trees by parsing text files under /proc.
 * ProcessTable turns the numeric folders there into entries, and the functions that take an
 * ancestor each work from one such listing, following parent links upwards through it. CommandLine
 * and EnvironmentVariable skip the table and read a single process's own files. The listing is
 * already ageing when it is returned, so a process found in it may be gone by the time the caller
 * acts. Processes that vanish during a read show up as empty text or missing entries, not as
 * exceptions.
 */
#include "support/proc.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace bm_hosts {

namespace fs = std::filesystem;

namespace {

// A process may end while its files are read, which then fail with ESRCH: what was read
// so far is all there is.
std::string ReadAll(const fs::path& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    // Files in /proc generally report a size of zero, so the length cannot be asked for
    // beforehand: reading goes on until read returns 0 or fails.
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

// A NUL ends an item here rather than separating two, so a final NUL adds no empty item, while two
// in a row keep an empty argument: "sh", NUL, "-c", NUL, NUL gives "sh", "-c" and "".
std::vector<std::string> SplitNul(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    while (start < text.size()) {
        const auto end = text.find('\0', start);
        // Without a further NUL, end is npos, and npos - start is still at least the length left,
        // so substr takes the rest of the text.
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The state and parent follow the command name, which may itself hold spaces and
// parentheses: read from the last closing parenthesis.
std::optional<ProcessEntry> ReadEntry(pid_t pid) {
    const std::string stat = ReadAll(fs::path("/proc") / std::to_string(pid) / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // For "42 (a) b) S 7 ..." the rest is " S 7 ...", which gives state S and parent 7.
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    ProcessEntry entry;
    entry.pid = pid;
    if (!(rest >> state >> entry.parent)) return std::nullopt;
    // Z is a process that has ended but is not yet reaped, X one that is dead; both count as no
    // longer running.
    entry.zombie = state == 'Z' || state == 'X';
    std::error_code ec;
    // With the error code, a link that cannot be read gives an empty path instead of an exception,
    // and the entry is kept for its parent link.
    entry.exe = fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "exe", ec).string();
    return entry;
}

} // namespace

std::vector<ProcessEntry> ProcessTable() {
    std::vector<ProcessEntry> table;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only folders named by a number are processes; /proc also holds names such as "meminfo",
        // on which stol would throw.
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        // A process that ended after its folder was listed yields nullopt and is left out.
        if (auto entry = ReadEntry(static_cast<pid_t>(std::stol(name)))) table.push_back(*entry);
    }
    return table;
}

bool DescendsFrom(const std::vector<ProcessEntry>& table, pid_t pid, pid_t ancestor) {
    std::map<pid_t, pid_t> parents;
    for (const auto& e : table)
        parents[e.pid] = e.parent;
    // The walk stops at parent 0, which no process in the table has as its id, and after 64 steps,
    // so that even a loop in the links, possible since the table is not read in one instant,
    // cannot hang it.
    for (int depth = 0; pid > 0 && depth < 64; ++depth) {
        // Tested before the lookup, so a pid equal to the ancestor counts even if the table does
        // not hold it. With 30 under 20 under 10, the pair 30 and 10 matches on the third pass.
        if (pid == ancestor) return true;
        const auto it = parents.find(pid);
        if (it == parents.end()) return false;
        pid = it->second;
    }
    return false;
}

std::vector<pid_t> RunningUnder(pid_t ancestor, const std::string& exe) {
    const auto table = ProcessTable();
    std::vector<pid_t> out;
    for (const auto& e : table)
        if (!e.zombie && e.exe == exe && DescendsFrom(table, e.pid, ancestor)) out.push_back(e.pid);
    return out;
}

std::vector<ProcessEntry> LivingDescendants(pid_t ancestor) {
    const auto table = ProcessTable();
    std::vector<ProcessEntry> out;
    for (const auto& e : table)
        if (!e.zombie && e.pid != ancestor && DescendsFrom(table, e.pid, ancestor))
            out.push_back(e);
    return out;
}

// If a link of the chain is not in the table, the text stops at the last process found, so a chain
// that does not end in the ancestor tells where the trail was lost.
std::string Ancestry(pid_t pid, pid_t ancestor) {
    const auto table = ProcessTable();
    std::string out;
    for (int depth = 0; pid > 0 && depth < 64; ++depth) {
        const auto it = std::find_if(table.begin(), table.end(),
                                     [&](const ProcessEntry& e) { return e.pid == pid; });
        if (it == table.end()) break;
        if (!out.empty()) out += " < ";
        out += fs::path(it->exe).filename().string() + "(" + std::to_string(pid) + ")";
        if (pid == ancestor) break;
        pid = it->parent;
    }
    return out;
}

std::vector<std::string> CommandLine(pid_t pid) {
    return SplitNul(ReadAll(fs::path("/proc") / std::to_string(pid) / "cmdline"));
}

// Gives an empty string for a variable set to nothing, but nullopt for one that is not set or when
// the process cannot be read.
std::optional<std::string> EnvironmentVariable(pid_t pid, const std::string& name) {
    // The equals sign belongs to the prefix so that asking for HOME does not match an entry such
    // as HOMEPAGE=x.
    const std::string prefix = name + "=";
    for (const auto& entry : SplitNul(ReadAll(fs::path("/proc") / std::to_string(pid) / "environ")))
        if (entry.rfind(prefix, 0) == 0) return entry.substr(prefix.size());
    return std::nullopt;
}

} // namespace bm_hosts
