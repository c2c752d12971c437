#pragma once

#include <filesystem>
#include <string>

namespace testutil {

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end, read-only parts included.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "bm-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of a name inside the folder.
    std::string operator/(const std::string& name) const;

private:
    std::filesystem::path path_;
};

} // namespace testutil
