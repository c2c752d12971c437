#include "child.h"

#include <csignal>
#include <exception>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// GCC says so with __SANITIZE_ADDRESS__, clang before 15 only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define BM_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BM_UNDER_ASAN 1
#endif
#endif

namespace testutil {

namespace {

void LimitChild(unsigned seconds) {
    alarm(seconds);
#ifndef BM_UNDER_ASAN
    // A read that does not stop (a link to /dev/zero) ends in bad_alloc here
    // instead of taking the machine's memory.
    const rlimit memory{1ul << 30, 1ul << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
}

std::string ReadAll(int fd) {
    std::string result;
    char buf[512];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        result.append(buf, static_cast<std::size_t>(n));
    return result;
}

// An exception must not leave the child: it would go on running the parent's tests.
std::string Run(const std::function<std::string()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        return std::string("threw ") + e.what();
    } catch (...) {
        return "threw";
    }
}

} // namespace

std::string InChild(const std::function<std::string()>& body, bool withoutPrivileges,
                    unsigned seconds) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        LimitChild(seconds);
        std::string result;
        if (withoutPrivileges && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            result = "setuid failed";
        else
            result = Run(body);
        (void)!write(fds[1], result.data(), result.size());
        _exit(0);
    }
    close(fds[1]);
    const std::string result = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? result : "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "blocked";
    return "crashed";
}

void GiveToNobody(const std::string& path) {
    if (geteuid() == 0) (void)!lchown(path.c_str(), kNobody, kNobody);
}

namespace {

// True while the process waits for a lock on a file: the kernel lists such a waiter
// with "->" before its lock, and its process id four words on.
bool WaitsForALock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word >> word;
        if (word != "->") continue;
        words >> word >> word >> word >> word;
        if (word == std::to_string(pid)) return true;
    }
    return false;
}

} // namespace

void SecondProgram::Start(const std::function<bool()>& body) {
    ended_ = ok_ = false;
    pid_ = fork();
    if (pid_ == 0) {
        close_range(3, ~0u, 0);
        _exit(Run([&] { return std::string(body() ? "ok" : "failed"); }) == "ok" ? 0 : 1);
    }
    while (!Reap(false) && !WaitsForALock(pid_))
        sched_yield();
}

bool SecondProgram::Reap(bool wait) {
    if (ended_) return true;
    int status = 0;
    if (waitpid(pid_, &status, wait ? 0 : WNOHANG) != pid_) return false;
    ended_ = true;
    ok_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return true;
}

bool SecondProgram::Finish() {
    return Started() && Reap(true) && ok_;
}

AsNobody::AsNobody() {
    switched_ = geteuid() == 0 && setegid(kNobody) == 0 && seteuid(kNobody) == 0;
}

AsNobody::~AsNobody() {
    if (switched_) (void)!(seteuid(0) == 0 && setegid(0) == 0);
}

} // namespace testutil
