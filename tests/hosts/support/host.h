// A screen-saver host under test, driven as its user or its desktop would drive it.
#pragma once

#include "support/session.h"

#include "e2e/harness.h"

#include <sys/types.h>

#include <memory>
#include <string>

namespace bm_hosts {

// What a host needs to run the saver under test.
struct HostSetup {
    const UserSession& session;
    e2e::Display& display;
    std::string saver; // the saver's name, as its package made it known to the hosts
};

class Host {
public:
    virtual ~Host() = default;

    // Starts the host and has it cover the screen with the saver now.
    virtual void Activate() = 0;
    // Tells the host to stop the saver: the command or the key its users would give.
    virtual void Deactivate() = 0;
    // Ends the host and waits for it, its session bus included.
    virtual void Stop() = 0;
    // The host's own process, once it runs.
    virtual pid_t Pid() const = 0;
    // What the host has logged, for the messages of failed checks.
    virtual std::string Log() const = 0;
};

std::unique_ptr<Host> MakeXScreenSaver(const HostSetup& setup);
std::unique_ptr<Host> MakeXsecurelock(const HostSetup& setup);
std::unique_ptr<Host> MakeMateScreensaver(const HostSetup& setup);

// Waits for the process running `exe` under `ancestor` and returns it; throws with `log`
// when none comes.
pid_t WaitForProcess(pid_t ancestor, const std::string& exe, const std::string& log);

// Ends a host started under dbus-run-session: SIGTERM to the host (the program `hostExe`),
// if it still runs, after which dbus-run-session ends its bus and itself. (SIGTERM to
// dbus-run-session would leave both the host and the bus running.)
void StopSession(e2e::Process& session, const std::string& hostExe);

} // namespace bm_hosts
