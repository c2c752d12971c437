// Pieces shared by the harness's implementation files.
#pragma once

#include "e2e/harness.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace e2e::detail {

struct SpawnSpec {
    std::string program;
    std::vector<std::string> args; // without argv[0]
    Environment env;
    int stdinFd = -1; // -1: /dev/null
    int stdoutFd = -1;
    int stderrFd = -1;
    int passFd = -1; // handed to the child as fd 3 when set
};

// fork + exec; throws std::runtime_error (with the reason exec failed) when the program
// cannot be started. Every other descriptor is closed in the child.
pid_t Spawn(const SpawnSpec& request);

// waitpid(WNOHANG) or blocking; the status when the child was reaped.
std::optional<ExitStatus> ReapChild(pid_t pid, bool block);

int OpenForWriting(const std::filesystem::path& path);
std::string ReadWholeFile(const std::filesystem::path& path);

// Catches X errors made between its construction and failed(), instead of letting Xlib
// print them and exit. Traps nest.
class ErrorTrap {
public:
    explicit ErrorTrap(::Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Syncs with the server and tells whether any request since construction failed.
    bool Failed();
    int ErrorCode() const { return error_; }

private:
    ::Display* display_;
    int savedCount_;
    int error_ = 0;
};

// Installs the harness's X error handler (once per process).
void InstallErrorHandler();

std::vector<std::uint32_t> ToRgb(XImage* image, int width, int height);

} // namespace e2e::detail
