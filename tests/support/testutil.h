#pragma once

#include "tempdir.h"

#include <functional>
#include <optional>
#include <string>

namespace testutil {

// Sets an environment variable (nullptr: removes it) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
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
