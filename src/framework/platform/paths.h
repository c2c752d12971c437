#pragma once

// How the operating system writes a path.
namespace fw::platform {

// True when c ends a folder's or a drive's name in a path: on Linux '/' alone (a
// backslash is a character of a file name like any other), on Windows '\', '/'
// and the ':' after a drive letter.
bool IsPathSeparator(char c);

} // namespace fw::platform
