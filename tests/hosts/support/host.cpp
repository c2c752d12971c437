#include "support/host.h"

#include "support/proc.h"

#include <signal.h>

#include <chrono>
#include <stdexcept>

namespace bm_hosts {

using namespace std::chrono_literals;

pid_t WaitForProcess(pid_t ancestor, const std::string& exe, const std::string& log) {
    pid_t found = 0;
    e2e::waitFor(
        [&] {
            const auto pids = RunningUnder(ancestor, exe);
            if (!pids.empty()) found = pids.front();
            return found != 0;
        },
        20s, 20ms);
    if (found == 0) throw std::runtime_error(exe + " did not start:\n" + log);
    return found;
}

void StopSession(e2e::Process& session, const std::string& hostExe) {
    for (const pid_t host : RunningUnder(session.pid(), hostExe))
        kill(host, SIGTERM);
    if (!session.waitExit(10s)) session.terminate(2s);
}

} // namespace bm_hosts
