// Running a command to its end and keeping what it said.
#pragma once

#include "e2e/harness.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bm_hosts {

struct CommandResult {
    std::string command;                   // for messages
    std::optional<e2e::ExitStatus> status; // nothing if it did not end in time (it was killed)
    std::string out;
    std::string err;

    bool Succeeded() const { return status == e2e::ExitStatus::ExitCode(0); }
    // "xrandr --listmonitors: exit code 1\n<its stderr>"
    std::string Describe() const;
};

// Runs `program` with `args` and this process's environment changed by `env`; a command
// still running after `timeout` is killed.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                         const e2e::Environment& env = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds{60});

} // namespace bm_hosts
