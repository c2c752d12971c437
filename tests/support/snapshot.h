// What a folder holds, to compare before and after a run: each path under it with its
// mode (kind and permissions), owner and, for a file, its content; a link's target.
// POSIX only.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace testutil {

inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& top) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator();
         ++it) {
        struct stat st {};
        lstat(it->path().c_str(), &st);
        std::string what = std::to_string(st.st_mode) + " uid " + std::to_string(st.st_uid);
        if (S_ISREG(st.st_mode)) {
            std::ifstream in(it->path(), std::ios::binary);
            what += " " + std::string(std::istreambuf_iterator<char>(in), {});
        }
        if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(it->path()).string();
        entries[it->path().string()] = what;
    }
    return entries;
}

} // namespace testutil
