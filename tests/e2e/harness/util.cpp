/*
 * Gathers independent helpers for the harness: a polling wait, a relocated program copy, text
 * forms of values for messages, a pixel measure and plain file access. None of them keeps state
 * between calls, so they need no particular order. The detail functions serve the code that runs
 * child processes and reads back their output.
 */
#include "internal.h"

#include "bm/png.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

// The condition is tested before the clock, so it runs at least once even with a zero timeout, and
// once more after the last, shortened sleep. A 12 ms timeout with a 5 ms interval checks at about
// 0, 5, 10 and 12 ms.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
             std::chrono::milliseconds interval) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(interval, deadline - now));
    }
}

std::filesystem::path CopyProgram(const std::filesystem::path& program,
                                  const std::filesystem::path& library,
                                  const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path copy = folder / "bin" / program.filename();
    const fs::path from = fs::canonical(program).parent_path();
    const fs::path libraryDir = fs::canonical(library).parent_path();
    // Keeps the library folder at the same relative position to the copy as to the original: for
    // /b/app/prog and /b/lib/x.so the relative path is ../lib, so the link becomes folder/lib.
    const fs::path link =
        (copy.parent_path() / libraryDir.lexically_relative(from)).lexically_normal();
    fs::create_directories(copy.parent_path());
    // Throws if the copy already exists, so a folder takes each program name once.
    fs::copy_file(program, copy);
    fs::permissions(copy, fs::perms::owner_all);
    if (!fs::exists(link)) {
        fs::create_directories(link.parent_path());
        fs::create_directory_symlink(libraryDir, link);
    }
    return copy;
}

std::string ExitStatus::Describe() const {
    if (Exited()) return "exit code " + std::to_string(value);
    const char* name = strsignal(value);
    return "killed by signal " + std::to_string(value) +
           (name ? std::string(" (") + name + ")" : "");
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    return out << status.Describe();
}

std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << '(' << p.x << ", " << p.y << ')';
}

std::ostream& operator<<(std::ostream& out, const Size& s) {
    return out << s.width << 'x' << s.height;
}

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << r.width << 'x' << r.height << '+' << r.x << '+' << r.y;
}

// The run restarts on each row, so white ending one row never joins white starting the next.
// Pixels must hold width * height values, row by row.
int LongestWhiteRun(const std::vector<std::uint32_t>& pixels, int width, int height) {
    int best = 0;
    for (int y = 0; y < height; ++y) {
        int run = 0;
        for (int x = 0; x < width; ++x) {
            run = pixels[static_cast<std::size_t>(y) * width + x] == 0xFFFFFF ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

void SavePng(const std::filesystem::path& path, int width, int height,
             const std::vector<std::uint32_t>& pixels) {
    bm::png::WriteFile(path, bm::png::EncodePng(bm::png::Image(width, height, pixels)));
}

namespace detail {

// The caller owns the descriptor and must close it.
int OpenForWriting(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
    return fd;
}

// A file that cannot be opened gives an empty string, not an exception.
std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace detail

} // namespace e2e
