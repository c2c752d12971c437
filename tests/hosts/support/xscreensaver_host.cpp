// XScreenSaver 6: the daemon reads ~/.xscreensaver, and xscreensaver-command talks to it
// through properties of the root window.
#include "support/host.h"

#include <chrono>
#include <stdexcept>

namespace bm_hosts {

namespace {

using namespace std::chrono_literals;

constexpr const char* kDaemon = "/usr/bin/xscreensaver";

// One program, no fading, no lock and no power saving, so that -activate blanks at once
// and -deactivate needs no password; the timeout keeps the daemon from blanking by itself.
std::string SettingsFor(const std::string& saver) {
    return "timeout:\t0:30:00\n"
           "cycle:\t\t0:00:00\n"
           "lock:\t\tFalse\n"
           "dpmsEnabled:\tFalse\n"
           "splash:\t\tFalse\n"
           "fade:\t\tFalse\n"
           "unfade:\t\tFalse\n"
           "mode:\t\tone\n"
           "selected:\t0\n"
           "programs:\t" +
           saver + " /s\t\\n\n";
}

class XScreenSaver : public Host {
public:
    explicit XScreenSaver(const HostSetup& setup) : Host(setup, kDaemon) {}

    void Activate() override {
        Setup().session.WriteFile(".xscreensaver", SettingsFor(Setup().saver));
        StartInSession({"xscreensaver", "--no-splash", "--verbose"});
        WaitForHost();
        // The command fails until the daemon has announced itself on the display.
        CommandResult last;
        const bool blanked = e2e::WaitFor(
            [&] {
                last = Setup().session.Run("xscreensaver-command", {"-activate"});
                return last.Succeeded();
            },
            20s, 100ms);
        if (!blanked) throw std::runtime_error(last.Describe() + "\n" + Log());
    }

    void Deactivate() override {
        const auto result = Setup().session.Run("xscreensaver-command", {"-deactivate"});
        if (!result.Succeeded()) throw std::runtime_error(result.Describe() + "\n" + Log());
    }
};

} // namespace

std::unique_ptr<Host> MakeXScreenSaver(const HostSetup& setup) {
    return std::make_unique<XScreenSaver>(setup);
}

} // namespace bm_hosts
