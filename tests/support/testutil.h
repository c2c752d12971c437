#pragma once

#include "tempdir.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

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

// The user's own settings folder, where a program that may not keep its settings
// beside it keeps them, put in the program's folder for the life of the object, so
// that no test ever touches the settings of the user who runs it.
class OwnSettingsBeside {
public:
    explicit OwnSettingsBeside(const std::string& program);

private:
    ScopedEnv variable_;
};

std::string ReadFile(const std::string& path);
// A text written with "\n" as a new file of this system's has it: each "\n" the
// system's line end ("\r\n" on Windows).
std::string NewFileText(std::string_view text);
void WriteFile(const std::string& path, const std::string& content);
bool Exists(const std::string& path);
// Takes the write permission away from a file (on Windows: makes it read-only).
void MakeReadOnly(const std::string& path);
#ifndef _WIN32
int Mode(const std::string& path);
// Makes a folder that belongs to the user the tests' bodies run as (WithoutPrivileges)
// but that nothing can be made in: a settings folder that is theirs yet closed.
void MakeOwnClosedFolder(const std::string& path);
#endif

// Runs body where file permissions count: as is for an ordinary user, and for
// root in a child process that has become "nobody" (root may write anywhere).
// The paths in owned are handed to that user first. Returns what body returns,
// or what InChild (child.h) says of a child that did not finish. On Windows, where the read-only
// attribute binds every user, as is.
std::string WithoutPrivileges(const std::function<std::string()>& body,
                              const std::initializer_list<std::string>& owned = {});

} // namespace testutil
