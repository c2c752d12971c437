/*
 * Helpers for tests that touch the environment and files. ScopedEnv remembers a variable's former
 * value, or that there was none, and puts that state back when it is destroyed; OwnSettingsBeside
 * uses it to point the user's configuration folder beside the program. Reading and writing are
 * binary, so line ends pass through unchanged.
 */
#include "testutil.h"

#include "framework/platform/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testutil {

namespace {

void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

} // namespace

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the variable is set, since setting it may invalidate the pointer getenv gave.
    // An unset variable leaves old_ empty, which makes the destructor remove it again.
    if (const char* old = std::getenv(name)) old_ = old;
    SetEnv(name, value);
}

ScopedEnv::~ScopedEnv() {
    SetEnv(name_.c_str(), old_ ? old_->c_str() : nullptr);
}

namespace {

// Where the platform looks for the user's own settings folder.
#ifdef _WIN32
constexpr const char* kUserConfigVariable = "APPDATA";
#else
constexpr const char* kUserConfigVariable = "XDG_CONFIG_HOME";
#endif

// "/tmp/brindlemoor" gives "/tmp/user-config". Without a separator find_last_of gives npos, which
// wraps to 0 when 1 is added, leaving the relative "user-config".
std::string UserConfigBeside(const std::string& program) {
    return program.substr(0, program.find_last_of("/\\") + 1) + "user-config";
}

} // namespace

OwnSettingsBeside::OwnSettingsBeside(const std::string& program)
    : variable_(kUserConfigVariable, UserConfigBeside(program).c_str()) {}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string NewFileText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += fw::platform::NewTextLineEnd();
        else
            out += c;
    }
    return out;
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void MakeReadOnly(const std::string& path) {
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

} // namespace testutil
