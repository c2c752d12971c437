/*
 * Gives hosts a user, a throwaway home and an environment, and starts their programs with these.
 * The constructor settles the user first, since handing over folders depends on it, then builds
 * the base environment that Start and Run extend for each program. Both build their command line
 * through CommandFor, so a program runs the same way whether it is left running or waited for. The
 * destructor deletes the home, so the processes using it should have ended by then.
 */
#include "support/session.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace bm_hosts {

namespace fs = std::filesystem;

namespace {

// mkdtemp replaces the X's in place, so the pattern becomes the real path. The folder is open to
// its owner only, which is why it must be handed over when the user is switched.
fs::path MakeHome() {
    std::string pattern = "/tmp/bm-hosts-home-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a home folder: " +
                                 std::string(std::strerror(errno)));
    return pattern;
}

} // namespace

UserSession::UserSession(const e2e::Xvfb& xvfb) : home_(MakeHome()) {
    // GiveToUser reads this flag, the ids and the name, so all of them must be set before its
    // first call below.
    switchUser_ = geteuid() == 0;
    // The record returned lies in storage that a later lookup may overwrite, so the needed fields
    // are copied out at once.
    const passwd* user = switchUser_ ? getpwnam("nobody") : getpwuid(geteuid());
    if (user == nullptr) throw std::runtime_error("no user to run the hosts as");
    uid_ = user->pw_uid;
    gid_ = user->pw_gid;
    name_ = user->pw_name;
    GiveToUser(home_);
    const fs::path runtime = home_ / "runtime";
    fs::create_directory(runtime);
    // The runtime folder must be open to its user alone, which programs that use XDG_RUNTIME_DIR
    // may check.
    fs::permissions(runtime, fs::perms::owner_all);
    GiveToUser(runtime);

    environment_ = xvfb.ClientEnvironment();
    const std::string home = home_.string();
    for (const auto& [name, value] : e2e::Environment{
             {"HOME", home},
             {"USER", name_},
             {"LOGNAME", name_},
             {"XDG_CONFIG_HOME", home + "/.config"},
             {"XDG_CACHE_HOME", home + "/.cache"},
             {"XDG_DATA_HOME", home + "/.local/share"},
             {"XDG_RUNTIME_DIR", runtime.string()},
             {"NO_AT_BRIDGE", "1"},
             {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
             {"SESSION_MANAGER", std::nullopt},
         })
        environment_.emplace_back(name, value);
}

UserSession::~UserSession() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(home_, ec);
}

// Does nothing unless the session switches users: otherwise the files already belong to the right
// one.
void UserSession::GiveToUser(const fs::path& path) const {
    if (switchUser_ && chown(path.c_str(), uid_, gid_) != 0)
        throw std::runtime_error("cannot give " + path.string() + " to " + name_ + ": " +
                                 std::strerror(errno));
}

void UserSession::WriteFile(const std::string& relative, const std::string& content,
                            fs::perms mode) const {
    const fs::path path = home_ / relative;
    fs::path folder = home_;
    for (const auto& part : fs::path(relative).parent_path()) {
        folder /= part;
        // create_directory returns false for a folder that exists, so only new ones change owner.
        // For ".config/glib-2.0/settings/keyfile" this goes through three folders, each handed
        // over as it is made, or the user could not write beside the file.
        if (fs::create_directory(folder)) GiveToUser(folder);
    }
    // The stream is a temporary that closes at the end of this statement, so the content is
    // written out before the mode and owner change.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    fs::permissions(path, mode);
    GiveToUser(path);
}

e2e::Environment UserSession::EnvironmentWith(const e2e::Environment& extra) const {
    e2e::Environment env = environment_;
    // The extra entries go after the session's own, which already include one for
    // DBUS_SESSION_BUS_ADDRESS without a value, so a host can still supply the address of its own
    // bus.
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// setpriv changes the user just before it runs the program; the parent-death signal the
// harness gives its children does not survive that change, so setpriv sets it again. The
// shell only moves to the home folder, where the user may read and write, and replaces
// itself with the program.
std::vector<std::string> UserSession::CommandFor(const std::string& program,
                                                 const std::vector<std::string>& args) const {
    std::vector<std::string> command;
    if (switchUser_)
        command = {"setpriv",
                   "--reuid=" + std::to_string(uid_),
                   "--regid=" + std::to_string(gid_),
                   "--clear-groups",
                   "--pdeathsig=KILL",
                   "--"};
    // The second "sh" fills $0, so the program and its arguments become "$@" and reach exec word
    // for word: spaces or quotes in them are not interpreted by the shell.
    command.insert(command.end(), {"sh", "-c", "cd \"$HOME\" && exec \"$@\"", "sh", program});
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

std::unique_ptr<e2e::Process> UserSession::Start(const std::string& program,
                                                 const std::vector<std::string>& args,
                                                 const e2e::Environment& extra) const {
    const auto command = CommandFor(program, args);
    return std::make_unique<e2e::Process>(
        command.front(), std::vector<std::string>(command.begin() + 1, command.end()),
        EnvironmentWith(extra));
}

CommandResult UserSession::Run(const std::string& program, const std::vector<std::string>& args,
                               const e2e::Environment& extra,
                               std::chrono::milliseconds timeout) const {
    const auto command = CommandFor(program, args);
    CommandResult result =
        RunCommand(command.front(), std::vector<std::string>(command.begin() + 1, command.end()),
                   EnvironmentWith(extra), timeout);
    // Reports should name what the caller asked for, not the setpriv and sh words wrapped around
    // it.
    result.command = program;
    for (const auto& a : args)
        result.command += " " + a;
    return result;
}

} // namespace bm_hosts
