// Keeps every process a test starts within the test's reach.
#pragma once

#include "support/proc.h"

#include <vector>

namespace bm_hosts {

// Makes this process the reaper of all its descendants: a helper that outlives its parent
// (a bus left behind by its session, a saver whose host died) comes back to this process
// instead of to init, where, running as the hosts' user, it would be out of reach. Destroyed,
// it kills those still running and reaps them. Make it the first member of a fixture, so that
// it goes last.
class Reaper {
public:
    Reaper();
    ~Reaper();
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;

    // The processes still running under this one, leaving out `keep` (e.g. the X server).
    std::vector<ProcessEntry> Running(pid_t keep = 0) const;
};

// "exe(pid), exe(pid)", for messages.
std::string Describe(const std::vector<ProcessEntry>& processes);

} // namespace bm_hosts
