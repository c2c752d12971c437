// The ordinary user the hosts run as, with a home of its own for one test.
#pragma once

#include "support/command.h"

#include "e2e/harness.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bm_hosts {

// XScreenSaver refuses to run savers as root, and a locker run as root is not what users
// run. Run as root, the session is the user "nobody" (reached with setpriv); run by anybody
// else, it is that user. Its home is a fresh folder under /tmp, removed with everything the
// hosts wrote there (their settings, caches and dconf files); its programs run on the given
// display with no session bus of the caller's and without the accessibility bus, which
// would outlive them.
class UserSession {
public:
    explicit UserSession(const e2e::Xvfb& xvfb);
    ~UserSession();
    UserSession(const UserSession&) = delete;
    UserSession& operator=(const UserSession&) = delete;

    const std::filesystem::path& Home() const { return home_; }
    const std::string& UserName() const { return name_; }

    // Writes a file under the home (making its folders), owned by the user.
    void WriteFile(const std::string& relative, const std::string& content,
                   std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_write) const;

    // Starts a program as the user, in the home folder.
    std::unique_ptr<e2e::Process> Start(const std::string& program,
                                        const std::vector<std::string>& args,
                                        const e2e::Environment& extra = {}) const;
    // Runs a program as the user to its end.
    CommandResult Run(const std::string& program, const std::vector<std::string>& args,
                      const e2e::Environment& extra = {},
                      std::chrono::milliseconds timeout = std::chrono::seconds{20}) const;

private:
    std::vector<std::string> CommandFor(const std::string& program,
                                        const std::vector<std::string>& args) const;
    e2e::Environment EnvironmentWith(const e2e::Environment& extra) const;
    void GiveToUser(const std::filesystem::path& path) const;

    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool switchUser_ = false;
    std::string name_;
    std::filesystem::path home_;
    e2e::Environment environment_;
};

} // namespace bm_hosts
