#pragma once

#include <string>
#include <string_view>

// The parts of a path, by the platform's own separators (platform/paths.h).
namespace fw {

// Replaces the extension of a file name (the text from the last "." after the
// last separator) with ext; a name without one gets ext appended.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// The folder that holds the file, without the separator after it unless it is
// the root or a drive ("/", "C:\\", "C:"); "." for a bare file name.
std::string ExtractFileDir(std::string_view path);

// The file's own name: what follows the last separator.
std::string ExtractFileName(std::string_view path);

} // namespace fw
