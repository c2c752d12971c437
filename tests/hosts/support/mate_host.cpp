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
std::string settingsFor(const std::string& saver) {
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
    explicit MateScreensaver(const HostSetup& setup) : setup_(setup) {}
    ~MateScreensaver() override { stop(); }

    void activate() override {
        setup_.session.writeFile(".config/glib-2.0/settings/keyfile", settingsFor(setup_.saver));
        // The shell tells the bus's address, for the commands, and becomes the host.
        session_ = setup_.session.start(
            "dbus-run-session",
            {"--", "sh", "-c",
             "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec mate-screensaver --no-daemon --debug"},
            // Theme entries are shown only in the desktops they name.
            {{"GSETTINGS_BACKEND", "keyfile"}, {"XDG_CURRENT_DESKTOP", "MATE"}});
        const auto address = session_->waitForLine("unix:", 20s, true);
        if (!address) throw std::runtime_error("no session bus:\n" + log());
        bus_ = {{"DBUS_SESSION_BUS_ADDRESS", *address}};
        pid_ = waitForProcess(session_->pid(), kDaemon, log());
        // A command sent before the host owns its name would have the bus start another.
        command({"gdbus", "wait", "--session", "--timeout", "20", "org.mate.ScreenSaver"});
        command({"mate-screensaver-command", "--activate"});
    }

    void deactivate() override { command({"mate-screensaver-command", "--deactivate"}); }

    void stop() override {
        if (session_) stopSession(*session_, kDaemon);
    }

    pid_t pid() const override { return pid_; }
    std::string log() const override { return session_ ? session_->readStderr() : ""; }

private:
    void command(const std::vector<std::string>& words) {
        const auto result = setup_.session.run(
            words.front(), std::vector<std::string>(words.begin() + 1, words.end()), bus_, 30s);
        if (!result.succeeded()) throw std::runtime_error(result.describe() + "\n" + log());
    }

    HostSetup setup_;
    std::unique_ptr<e2e::Process> session_;
    e2e::Environment bus_;
    pid_t pid_ = 0;
};

} // namespace

std::unique_ptr<Host> makeMateScreensaver(const HostSetup& setup) {
    return std::make_unique<MateScreensaver>(setup);
}

} // namespace bm_hosts
