// A screen-saver host under test, driven as its user or its desktop would drive it.
#pragma once

#include "support/session.h"

#include "e2e/harness.h"

#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bm_hosts {

// What a host needs to run the saver under test.
struct HostSetup {
    const UserSession& session;
    e2e::Display& display;
    std::string saver; // the saver's name, as its package made it known to the hosts
};

// A host runs in a session bus of its own (dbus-run-session), as a desktop starts it; this
// keeps the session, the host's process and its log, and ends them.
class Host {
public:
    virtual ~Host() { Stop(); }

    // Starts the host and has it cover the screen with the saver now.
    virtual void Activate() = 0;
    // Tells the host to stop the saver: the command or the key its users would give.
    virtual void Deactivate() = 0;
    // Ends the host and waits for it, its session bus included.
    void Stop();
    // The host's own process, once it runs.
    pid_t Pid() const { return pid_; }
    // What the host has logged, for the messages of failed checks.
    std::string Log() const;

protected:
    // `exe` is the host's program, which the session runs under it.
    Host(const HostSetup& setup, std::string exe) : setup_(setup), exe_(std::move(exe)) {}

    const HostSetup& Setup() const { return setup_; }
    // Starts `command` as the user inside a new session bus.
    e2e::Process& StartInSession(const std::vector<std::string>& command,
                                 const e2e::Environment& extra = {});
    // Waits until the host's program runs in the session; throws with the log when it does not.
    void WaitForHost();

private:
    HostSetup setup_;
    std::string exe_;
    std::unique_ptr<e2e::Process> session_;
    pid_t pid_ = 0;
};

std::unique_ptr<Host> MakeXScreenSaver(const HostSetup& setup);
std::unique_ptr<Host> MakeXsecurelock(const HostSetup& setup);
std::unique_ptr<Host> MakeMateScreensaver(const HostSetup& setup);

} // namespace bm_hosts
