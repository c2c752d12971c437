#pragma once

#include <string>
#include <string_view>

// What the framework needs of the file system, for the settings file.
namespace fw::platform {

enum class FileRead { Read, Missing, Refused };

// Reads a whole file, through a symbolic link to its target. Missing when no
// file is there; Refused when one is there that cannot be read.
FileRead ReadWholeFile(const std::string& path, std::string& out);

// True when a file (not a folder) exists at path.
bool FileExists(const std::string& path);

// True when the user may change the file at path (which exists).
bool FileWritable(const std::string& path);

// Puts content in place of the file at path, which may not exist yet, as one
// step: whoever reads the file sees the old content or the new, never a mix. A
// symbolic link stays a link: its target is replaced. A replaced file keeps its
// permissions. False when the file could not be written; it is then unchanged.
bool ReplaceFile(const std::string& path, std::string_view content);

// Makes the replacements of the file at path durable on disk.
void FlushFile(const std::string& path);

// For tests: probe is called with a call's name just before each call this
// layer makes to the system, so that a test can end the process at any of them
// and look at what is left. nullptr: none.
void SetSystemCallProbe(void (*probe)(const char* call));

} // namespace fw::platform
