/*
 * Starts child processes and follows them until they are reaped. The Process constructor prepares
 * a socket for stdin and two log files, and Spawn forks, rearranges descriptors in the child and
 * learns over a pipe whether exec worked. From then on output is read back from the log files, and
 * waiting for a line means polling them. The exit status can be collected from the kernel just
 * once, so the methods that need it go through Reap, which stores it in status_; a pid is
 * signalled only while that is still empty.
 */
#include "internal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace e2e {

namespace detail {

namespace {

// Starts from this process's variables and applies the changes in order, so the last change to a
// name wins. With A=1 inherited, a change of A to 2 gives A=2, and a change of A to nullopt leaves
// A out.
std::vector<std::string> BuildEnvironment(const Environment& changes) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            vars[name] = *value;
        else
            vars.erase(name);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : vars)
        out.push_back(name + "=" + value);
    return out;
}

// The result points into the given strings, which must outlive it and stay unmodified. The closing
// null is the end mark that exec expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void BecomeChild(const SpawnSpec& request, pid_t parent, int errorPipe, char** argv,
                              char** envp, int devNull) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before prctl took effect, and then no death signal would come; a
    // changed parent pid reveals that.
    if (getppid() != parent) _exit(127);
    // Blocked and ignored signals are inherited through exec, so the program would otherwise start
    // with whatever this process had set.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int s : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaction(s, &dfl, nullptr);

    // Move the descriptors out of the way of 0..3 first, so that the dup2 calls below
    // cannot clobber one another.
    const int in = fcntl(request.stdinFd >= 0 ? request.stdinFd : devNull, F_DUPFD_CLOEXEC, 10);
    const int out = fcntl(request.stdoutFd >= 0 ? request.stdoutFd : devNull, F_DUPFD_CLOEXEC, 10);
    const int err = fcntl(request.stderrFd >= 0 ? request.stderrFd : devNull, F_DUPFD_CLOEXEC, 10);
    const int pass = request.passFd >= 0 ? fcntl(request.passFd, F_DUPFD_CLOEXEC, 10) : -1;
    // Close-on-exec makes a successful exec close the pipe, which Spawn sees as end of file.
    const int report = fcntl(errorPipe, F_DUPFD_CLOEXEC, 10);
    if (in < 0 || out < 0 || err < 0 || report < 0 || (request.passFd >= 0 && pass < 0)) _exit(127);
    // dup2 clears close-on-exec on the new descriptor, so 0..2, and 3 when used, survive the exec.
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (pass >= 0 && dup2(pass, 3) < 0) _exit(127);
    // Everything else must not leak into the program; `report` closes itself on exec.
    for (int fd = pass >= 0 ? 4 : 3; fd < report; ++fd)
        close(fd);
    // Together with the loop above, this leaves open just the standard descriptors, fd 3 if
    // passed, and `report`.
    close_range(static_cast<unsigned>(report) + 1, ~0u, 0);

    execvpe(argv[0], argv, envp);
    // Saved first, because write may change errno.
    const int e = errno;
    [[maybe_unused]] ssize_t n = write(report, &e, sizeof e);
    // _exit skips the exit handlers and stdio buffers copied from the parent, which must not run
    // or be flushed twice.
    _exit(127);
}

} // namespace

// Arguments and environment are built before the fork, because allocating memory in the child is
// not async-signal-safe. The call then blocks until the child has either replaced itself with the
// program or exited.
pid_t Spawn(const SpawnSpec& request) {
    std::vector<std::string> argStrings{request.program};
    argStrings.insert(argStrings.end(), request.args.begin(), request.args.end());
    std::vector<std::string> envStrings = BuildEnvironment(request.env);
    std::vector<char*> argv = Pointers(argStrings);
    std::vector<char*> envp = Pointers(envStrings);

    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) BecomeChild(request, parent, errorPipe[1], argv.data(), envp.data(), devNull);
    // The close calls below may overwrite errno.
    const int forkErrno = errno;
    // The parent must drop its own write end, or the read below would never reach end of file.
    close(errorPipe[1]);
    if (devNull >= 0) close(devNull);
    if (pid < 0) {
        close(errorPipe[0]);
        throw std::runtime_error("cannot fork for " + request.program + ": " +
                                 std::strerror(forkErrno));
    }
    int execErrno = 0;
    ssize_t n;
    do {
        n = read(errorPipe[0], &execErrno, sizeof execErrno);
    } while (n < 0 && errno == EINTR);
    close(errorPipe[0]);
    // Bytes in the pipe are the errno of a failed exec; zero bytes mean that it closed without a
    // report. The failed child is reaped here, so no zombie stays behind.
    if (n > 0) {
        waitpid(pid, nullptr, 0);
        throw std::runtime_error("cannot run " + request.program + ": " + std::strerror(execErrno));
    }
    return pid;
}

// Nothing is returned while the child still runs (waitpid gives 0) or when waitpid fails. Stopped
// children are not reported without WUNTRACED, so a status that is not an exit is a death by
// signal.
std::optional<ExitStatus> ReapChild(pid_t pid, bool block) {
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r != pid) return std::nullopt;
    if (WIFEXITED(status)) return ExitStatus::ExitCode(WEXITSTATUS(status));
    return ExitStatus::KilledBy(WTERMSIG(status));
}

} // namespace detail

Process::Process(const std::string& program, const std::vector<std::string>& args,
                 const Environment& env, const std::filesystem::path& logDir) {
    std::filesystem::path dir = logDir;
    if (dir.empty()) dir = ownDir_.emplace("e2e-process").Path();
    std::filesystem::create_directories(dir);
    const std::string stem = std::filesystem::path(program).filename().string();
    stdoutPath_ = dir / (stem + ".stdout.log");
    stderrPath_ = dir / (stem + ".stderr.log");

    // A socket rather than a pipe lets WriteStdin use send with MSG_NOSIGNAL, so a child that has
    // gone gives an error instead of SIGPIPE.
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
    const int out = detail::OpenForWriting(stdoutPath_);
    const int err = detail::OpenForWriting(stderrPath_);
    detail::SpawnSpec request{program, args, env, sv[1], out, err, -1};
    // The destructor does not run when a constructor throws, so the descriptors are closed by
    // hand.
    try {
        pid_ = detail::Spawn(request);
    } catch (...) {
        close(sv[0]);
        close(sv[1]);
        close(out);
        close(err);
        throw;
    }
    // The child has its own copy. Keeping this one open would hide from WriteStdin that the child
    // stopped reading.
    close(sv[1]);
    close(out);
    close(err);
    stdin_ = sv[0];
}

Process::~Process() {
    CloseStdin();
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        Reap(true);
    }
}

// True once the child has ended. The status is kept because waitpid hands it out once, and later
// calls answer from it.
bool Process::Reap(bool block) {
    if (status_) return true;
    status_ = detail::ReapChild(pid_, block);
    return status_.has_value();
}

bool Process::Signal(int signal) {
    // Reaping first matters: after that the pid may belong to another process and must not be
    // signalled.
    if (Reap(false)) return false;
    return kill(pid_, signal) == 0;
}

bool Process::Running() {
    return !Reap(false);
}

std::optional<ExitStatus> Process::WaitExit(std::chrono::milliseconds timeout) {
    WaitFor([this] { return Reap(false); }, timeout, std::chrono::milliseconds{5});
    return status_;
}

// For a child that has already ended, Signal does nothing and WaitExit returns the stored status
// at once.
ExitStatus Process::Terminate(std::chrono::milliseconds grace) {
    Signal(SIGTERM);
    if (auto status = WaitExit(grace)) return *status;
    // Still unreaped here, so the pid cannot have been reused.
    kill(pid_, SIGKILL);
    Reap(true);
    return *status_;
}

// send may take just part of the text, so the loop continues from `done` until everything is
// handed over. It can block while the child is not reading and the socket buffer is full.
bool Process::WriteStdin(const std::string& text) {
    if (stdin_ < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = send(stdin_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The child reads end of file after this. Setting -1 makes a second call harmless and WriteStdin
// return false.
void Process::CloseStdin() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
}

std::string Process::ReadStdout() const {
    return detail::ReadWholeFile(stdoutPath_);
}
std::string Process::ReadStderr() const {
    return detail::ReadWholeFile(stderrPath_);
}

namespace {

// Text after the last newline is left out, as the child may still be writing it: "a\nbc" gives
// just "a".
std::vector<std::string> CompleteLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

// Each poll reads the lines again from the start, so output from before the call counts too and
// the earliest match is returned. `match` may therefore see the same line many times.
std::optional<std::string> WaitForMatch(const std::function<std::vector<std::string>()>& lines,
                                        const std::function<bool(const std::string&)>& match,
                                        std::chrono::milliseconds timeout) {
    std::optional<std::string> found;
    WaitFor(
        [&] {
            for (const auto& line : lines()) {
                if (match(line)) {
                    found = line;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

} // namespace

std::vector<std::string> Process::StdoutLines() const {
    return CompleteLines(ReadStdout());
}
std::vector<std::string> Process::StderrLines() const {
    return CompleteLines(ReadStderr());
}

std::optional<std::string>
Process::WaitForLine(const std::function<bool(const std::string&)>& match,
                     std::chrono::milliseconds timeout) const {
    return WaitForMatch([this] { return StdoutLines(); }, match, timeout);
}

std::optional<std::string>
Process::WaitForStderrLine(const std::function<bool(const std::string&)>& match,
                           std::chrono::milliseconds timeout) const {
    return WaitForMatch([this] { return StderrLines(); }, match, timeout);
}

std::optional<std::string> Process::WaitForLine(const std::string& line,
                                                std::chrono::milliseconds timeout,
                                                bool prefix) const {
    // rfind with position 0 tests the start of the line alone: as a prefix, "ready" accepts "ready
    // 5" but not "not ready".
    return WaitForLine(
        [&](const std::string& l) { return prefix ? l.rfind(line, 0) == 0 : l == line; }, timeout);
}

} // namespace e2e
