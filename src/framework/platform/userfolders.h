#pragma once

#include <string>
#include <string_view>

// Where a program keeps its settings on this platform.
namespace fw::platform {

// True when the user may make and replace files in the folder.
bool FolderWritable(const std::string& folder);

// Makes the folder and the folders above it that are missing; true when it is
// there afterwards.
bool MakeFolders(const std::string& folder);

// True when the program file is installed for every user of the machine (on
// Linux: under /usr), so that its folder is nobody's place for settings, even
// where one user (root) could write there.
bool InstalledForAllUsers(const std::string& programPath);

// The folder for one user's settings of the named program, after the
// platform's custom (on Linux $XDG_CONFIG_HOME/<name in lower case>, else
// ~/.config/...); empty when the user has none.
std::string UserSettingsFolder(std::string_view programName);

} // namespace fw::platform
