#pragma once

#include <string>
#include <string_view>

// Where a program keeps its settings on this platform.
namespace fw::platform {

// True when the folder is the user's own to make and replace files in. On Linux:
// it belongs to the effective user, who may write it, and is reached through
// folders and links of theirs and root's only (files.h); on Windows: the user may
// make files in it.
bool UsersOwnFolder(const std::string& folder);

// Makes the folder and the folders above it that are missing; true when it is
// there afterwards. On Linux it makes them in the effective user's own folders
// only, reached as files.h says.
bool MakeFolders(const std::string& folder);

// True when the program file is installed for every user of the machine (on
// Linux: under /usr), so that its folder is nobody's place for settings, even
// where one user (root) could write there.
bool InstalledForAllUsers(const std::string& programPath);

// The folder for one user's settings of the named program, after the
// platform's custom; empty when the user has none. On Linux it is the effective
// user's: $XDG_CONFIG_HOME/<name in lower case> when that lies in a tree of
// theirs, else <home>/.config/..., the home being HOME when it is theirs and
// else the one the password database gives (root under sudo or su keeps another
// user's HOME). The path has no empty or "." names.
std::string UserSettingsFolder(std::string_view programName);

} // namespace fw::platform
