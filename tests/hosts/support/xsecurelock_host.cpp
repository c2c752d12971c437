// xsecurelock: locking is starting it; it runs XSECURELOCK_SAVER once per monitor through
// its saver_multiplex, and unlocks when its authentication helper exits with status 0.
#include "support/host.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace bm_hosts {

namespace {

using namespace std::chrono_literals;

constexpr const char* kLocker = "/usr/bin/xsecurelock";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Xsecurelock : public Host {
public:
    explicit Xsecurelock(const HostSetup& setup) : setup_(setup) {}
    ~Xsecurelock() override { Stop(); }

    // The helper's name must start with auth_; it is copied into the home, where the
    // user can run it.
    void Activate() override {
        namespace fs = std::filesystem;
        setup_.session.WriteFile("auth_test_unlock", ReadFile(BM_HOSTS_AUTH_HELPER),
                                 fs::perms::owner_all);
        const auto helper = (setup_.session.Home() / "auth_test_unlock").string();
        session_ = setup_.session.Start(
            "dbus-run-session", {"--", "xsecurelock"},
            {{"XSECURELOCK_AUTH", helper},
             {"XSECURELOCK_SAVER", "saver_" + setup_.saver},
             // The key that wakes the lock goes to the helper as its first input.
             {"XSECURELOCK_DISCARD_FIRST_KEYPRESS", "0"},
             {"XSECURELOCK_BLANK_TIMEOUT", "-1"}});
        pid_ = WaitForProcess(session_->pid(), kLocker, Log());
    }

    // The helper unlocks on the letter u, a password of one letter.
    void Deactivate() override { setup_.display.keyTap(e2e::Display::keysym("u")); }

    void Stop() override {
        if (session_) StopSession(*session_, kLocker);
    }

    pid_t Pid() const override { return pid_; }
    std::string Log() const override { return session_ ? session_->readStderr() : ""; }

private:
    HostSetup setup_;
    std::unique_ptr<e2e::Process> session_;
    pid_t pid_ = 0;
};

} // namespace

std::unique_ptr<Host> MakeXsecurelock(const HostSetup& setup) {
    return std::make_unique<Xsecurelock>(setup);
}

} // namespace bm_hosts
