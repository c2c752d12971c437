/*
 * Runs a private X server for as long as an Xvfb object lives. The constructor spawns the server
 * with the write end of a pipe, waits for the display number to come back through it, and builds
 * the display name that ClientEnvironment hands to programs. The server's output goes to a log
 * file, which is quoted if startup fails. The destructor ends the process, so clients must be done
 * with the display by then.
 */
#include "internal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {

// Reads what Xvfb writes to -displayfd: the display number and a newline.
std::optional<std::string> ReadDisplayNumber(int fd, pid_t pid, std::chrono::milliseconds timeout) {
    // Fixed once, so output arriving in pieces does not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        // Wake up now and then to notice a server that died without closing the pipe.
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        if (r < 0 && errno != EINTR) return std::nullopt;
        if (r > 0) {
            char buf[32];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt; // closed without a number
            text.append(buf, static_cast<std::size_t>(n));
            // The number may come in several reads: "1" and then "02\n" give "102". Only the
            // newline proves it complete.
            if (const auto nl = text.find('\n'); nl != std::string::npos) {
                text.resize(nl);
                if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
                    return std::nullopt;
                return text;
            }
        } else if (kill(pid, 0) != 0) {
            return std::nullopt;
        }
    }
}

} // namespace

Xvfb::Xvfb(int width, int height, std::chrono::milliseconds timeout)
    : width_(width), height_(height), logPath_(dir_ / "xvfb.log") {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    const int logFd = detail::OpenForWriting(logPath_);
    detail::SpawnSpec request;
    request.program = "Xvfb";
    request.args = {"-displayfd",
                    "3",
                    "-screen",
                    "0",
                    std::to_string(width) + "x" + std::to_string(height) + "x24",
                    "-noreset",
                    "-nolisten",
                    "tcp"};
    request.stdoutFd = logFd;
    request.stderrFd = logFd;
    // The server must find this end of the pipe as descriptor 3, the number given to -displayfd
    // above.
    request.passFd = fds[1];
    try {
        pid_ = detail::Spawn(request);
    } catch (...) {
        close(fds[0]);
        close(fds[1]);
        close(logFd);
        throw;
    }
    // While this process held a write end too, the read in ReadDisplayNumber could not see end of
    // file when the server exits.
    close(fds[1]);
    close(logFd);
    const std::optional<std::string> number = ReadDisplayNumber(fds[0], pid_, timeout);
    close(fds[0]);
    if (!number) {
        // The destructor does not run when a constructor throws, so the child has to be killed and
        // reaped here.
        kill(pid_, SIGKILL);
        const std::optional<ExitStatus> status = detail::ReapChild(pid_, true);
        pid_ = -1;
        throw std::runtime_error("Xvfb did not start" +
                                 (status ? " (" + status->Describe() + ")" : std::string()) +
                                 "; its log:\n" + Log());
    }
    display_ = ":" + *number;
}

Xvfb::~Xvfb() {
    // kill() with 0 or -1 would signal a whole group of processes or more.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Each poll tries to reap without blocking. Once that succeeds the pid may be reused, so
    // SIGKILL follows only if the five seconds ran out.
    bool ended = WaitFor([this] { return detail::ReapChild(pid_, false).has_value(); },
                         std::chrono::seconds{5}, std::chrono::milliseconds{5});
    if (!ended) {
        kill(pid_, SIGKILL);
        detail::ReapChild(pid_, true);
    }
}

std::string Xvfb::Log() const {
    return detail::ReadWholeFile(logPath_);
}

Environment Xvfb::ClientEnvironment() const {
    // A Wayland display or another Qt platform taken from the tester's session could steer a
    // client away from this server.
    return {{"DISPLAY", display_},
            {"QT_QPA_PLATFORM", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"XAUTHORITY", std::nullopt}};
}

} // namespace e2e
