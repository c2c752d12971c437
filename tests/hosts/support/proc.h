// What /proc tells about the processes a host runs.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace bm_hosts {

struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    std::string exe; // the program's path; empty when it cannot be read (zombies, kernel threads)
    bool zombie = false;
};

// Every process of the machine, as /proc lists them now.
std::vector<ProcessEntry> ProcessTable();

// Whether `ancestor` is `pid` or one of its parents, grandparents, ...
bool DescendsFrom(const std::vector<ProcessEntry>& table, pid_t pid, pid_t ancestor);

// The living processes running `exe` (a path with no links in it) under `ancestor`.
std::vector<pid_t> RunningUnder(pid_t ancestor, const std::string& exe);

// The living processes under `ancestor`, itself not included.
std::vector<ProcessEntry> LivingDescendants(pid_t ancestor);

// The chain from `pid` up to `ancestor`, as "exe(pid) < exe(pid) < ...", for reports.
std::string Ancestry(pid_t pid, pid_t ancestor);

std::vector<std::string> CommandLine(pid_t pid);
std::optional<std::string> EnvironmentVariable(pid_t pid, const std::string& name);

} // namespace bm_hosts
