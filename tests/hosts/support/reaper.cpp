/*
 * Kills and collects leftover descendants of the test process, finding them through the process
 * table.
 */
#include "support/reaper.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace bm_hosts {

Reaper::Reaper() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

Reaper::~Reaper() {
    for (const auto& p : LivingDescendants(getpid()))
        kill(p.pid, SIGKILL);
    int status = 0;
    // Children of the killed processes are handed to this one as orphans, so the same loop
    // collects them too, until waitpid fails because none is left.
    while (waitpid(-1, &status, 0) > 0 || errno == EINTR) {
    }
}

std::vector<ProcessEntry> Reaper::Running(pid_t keep) const {
    std::vector<ProcessEntry> out;
    for (const auto& p : LivingDescendants(getpid()))
        if (p.pid != keep) out.push_back(p);
    return out;
}

std::string Describe(const std::vector<ProcessEntry>& processes) {
    std::string out;
    for (const auto& p : processes)
        out += (out.empty() ? "" : ", ") + p.exe + "(" + std::to_string(p.pid) + ")";
    return out;
}

} // namespace bm_hosts
