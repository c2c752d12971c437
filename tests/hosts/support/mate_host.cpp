// mate-screensaver: its settings come from GSettings, its commands arrive over the session
// bus, and it runs the theme's command from the theme's .desktop file.
#include "support/host.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace bm_hosts {

namespace {

using namespace std::chrono_literals;

constexpr const char* kDaemon = "/usr/bin/mate-screensaver";

// GLib's keyfile backend keeps the settings in the session's home: no dconf database of the
// machine's is read or written. The theme is the .desktop file's id,
// "screensavers-<name>" for applications/screensavers/<name>.desktop.
std::string SettingsFor(const std::string& saver) {
    return "[org/mate/screensaver]\n"
           "mode='single'\n"
           "themes=['screensavers-" +
           saver +
           "']\n"
           "lock-enabled=false\n"
           "idle-activation-enabled=false\n";
}

class MateScreensaver : public Host {
public:
    explicit MateScreensaver(const HostSetup& setup) : Host(setup, kDaemon) {}

    void Activate() override {
        Setup().session.WriteFile(".config/glib-2.0/settings/keyfile", SettingsFor(Setup().saver));
        // The shell tells the bus's address, for the commands, and becomes the host.
        e2e::Process& session = StartInSession(
            {"sh", "-c",
             "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec mate-screensaver --no-daemon --debug"},
            // Theme entries are shown only in the desktops they name.
            {{"GSETTINGS_BACKEND", "keyfile"}, {"XDG_CURRENT_DESKTOP", "MATE"}});
        const auto address = session.WaitForLine("unix:", 20s, true);
        if (!address) throw std::runtime_error("no session bus:\n" + Log());
        bus_ = {{"DBUS_SESSION_BUS_ADDRESS", *address}};
        WaitForHost();
        // A command sent before the host owns its name would have the bus start another.
        Command({"gdbus", "wait", "--session", "--timeout", "20", "org.mate.ScreenSaver"});
        Command({"mate-screensaver-command", "--activate"});
    }

    void Deactivate() override { Command({"mate-screensaver-command", "--deactivate"}); }

private:
    void Command(const std::vector<std::string>& words) {
        const auto result = Setup().session.Run(
            words.front(), std::vector<std::string>(words.begin() + 1, words.end()), bus_, 30s);
        if (!result.Succeeded()) throw std::runtime_error(result.Describe() + "\n" + Log());
    }

    e2e::Environment bus_;
};

} // namespace

std::unique_ptr<Host> MakeMateScreensaver(const HostSetup& setup) {
    return std::make_unique<MateScreensaver>(setup);
}

} // namespace bm_hosts
