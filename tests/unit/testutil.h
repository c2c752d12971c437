#pragma once

#include <functional>
#include <string>

namespace testutil {

// A fresh folder under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
bool Exists(const std::string& path);
int Mode(const std::string& path);

// Runs body where file permissions count: as is for an ordinary user, and for
// root in a child process that has become "nobody" (root may write anywhere).
// The paths in owned are handed to that user first. Returns what body returns,
// or "crashed" when the child did not finish.
std::string WithoutPrivileges(const std::function<std::string()>& body,
                              const std::initializer_list<std::string>& owned = {});

} // namespace testutil
