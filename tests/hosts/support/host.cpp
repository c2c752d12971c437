#include "support/host.h"

#include "support/proc.h"

#include <signal.h>

#include <chrono>
#include <stdexcept>

namespace bm_hosts {

using namespace std::chrono_literals;

e2e::Process& Host::StartInSession(const std::vector<std::string>& command,
                                   const e2e::Environment& extra) {
    std::vector<std::string> args{"--"};
    args.insert(args.end(), command.begin(), command.end());
    session_ = setup_.session.Start("dbus-run-session", args, extra);
    return *session_;
}

void Host::WaitForHost() {
    pid_t found = 0;
    e2e::WaitFor(
        [&] {
            const auto pids = RunningUnder(session_->Pid(), exe_);
            if (!pids.empty()) found = pids.front();
            return found != 0;
        },
        20s, 20ms);
    if (found == 0) throw std::runtime_error(exe_ + " did not start:\n" + Log());
    pid_ = found;
}

// SIGTERM to the host's program, after which dbus-run-session ends its bus and itself
// (SIGTERM to dbus-run-session would leave both the host and the bus running).
void Host::Stop() {
    if (!session_) return;
    for (const pid_t host : RunningUnder(session_->Pid(), exe_))
        kill(host, SIGTERM);
    if (!session_->WaitExit(10s)) session_->Terminate(2s);
}

std::string Host::Log() const {
    return session_ ? session_->ReadStderr() : "";
}

} // namespace bm_hosts
