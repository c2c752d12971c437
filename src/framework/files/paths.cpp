#include "framework/files/paths.h"

#include "framework/platform/paths.h"

#include <algorithm>

namespace fw {

namespace {

// Where the file's name starts.
std::size_t NameStart(std::string_view path) {
    const auto last = std::find_if(path.rbegin(), path.rend(), platform::IsPathSeparator);
    return static_cast<std::size_t>(path.rend() - last);
}

} // namespace

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    const std::size_t name = NameStart(path);
    const auto dot = path.find_last_of('.');
    const bool hasExt = dot != std::string_view::npos && dot >= name;
    std::string out(hasExt ? path.substr(0, dot) : path);
    out += ext;
    return out;
}

std::string ExtractFileDir(std::string_view path) {
    const std::size_t name = NameStart(path);
    if (name == 0) return ".";
    std::string_view dir = path.substr(0, name);
    // The root ("/", "C:\") and a drive ("C:") keep their separator: without it
    // they would name another folder.
    const std::string_view rest = dir.substr(0, dir.size() - 1);
    if (dir.back() != ':' && !rest.empty() && rest.back() != ':') dir = rest;
    return std::string(dir);
}

std::string ExtractFileName(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

} // namespace fw
