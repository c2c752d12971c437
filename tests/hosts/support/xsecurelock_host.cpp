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
    explicit Xsecurelock(const HostSetup& setup) : Host(setup, kLocker) {}

    // The helper's name must start with auth_; it is copied into the home, where the
    // user can run it.
    void Activate() override {
        namespace fs = std::filesystem;
        Setup().session.WriteFile("auth_test_unlock", ReadFile(BM_HOSTS_AUTH_HELPER),
                                  fs::perms::owner_all);
        const auto helper = (Setup().session.Home() / "auth_test_unlock").string();
        StartInSession({"xsecurelock"},
                       {{"XSECURELOCK_AUTH", helper},
                        {"XSECURELOCK_SAVER", "saver_" + Setup().saver},
                        // The key that wakes the lock goes to the helper as its first input.
                        {"XSECURELOCK_DISCARD_FIRST_KEYPRESS", "0"},
                        {"XSECURELOCK_BLANK_TIMEOUT", "-1"}});
        WaitForHost();
    }

    // The helper unlocks on the letter u, a password of one letter.
    void Deactivate() override { Setup().display.KeyTap(e2e::Display::Keysym("u")); }
};

} // namespace

std::unique_ptr<Host> MakeXsecurelock(const HostSetup& setup) {
    return std::make_unique<Xsecurelock>(setup);
}

} // namespace bm_hosts
