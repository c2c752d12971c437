#pragma once

#include <functional>
#include <string>

namespace testutil {

// The uid and gid a test that gives up root's privileges runs as.
inline constexpr unsigned kNobody = 65534;

// Runs body in a child process and returns what it returned. For root, with
// withoutPrivileges the child becomes "nobody" first, so that file permissions
// count. The child is ended after `seconds` (a call that blocks then shows as
// "blocked") and, outside sanitizer builds, may not take more than 1 GiB of
// memory. "exit <code>" when the child ended with _exit(code) before body
// returned, "threw ..." when body raised, "crashed" when the child died otherwise.
std::string InChild(const std::function<std::string()>& body, bool withoutPrivileges = false,
                    unsigned seconds = 20);

// Hands a file or folder to "nobody" when we are root; nothing otherwise.
void GiveToNobody(const std::string& path);

// For root: acts as "nobody" (the effective user and group) until the end of the
// scope, so that the file layer reaches that user's files as they do; nothing
// otherwise.
// Another program that starts while this one is at some point of its work: body runs
// in a child process that shares no open file with this one (as another program
// would not, and a lock held through a shared file would be held for both), and
// Start returns once the child has ended or waits for a lock on a file, whichever
// comes first. Linux only (it reads /proc/locks).
class SecondProgram {
public:
    void Start(const std::function<bool()>& body);
    bool Started() const { return pid_ != kNone; }
    // Waits for its end: true when body returned true.
    bool Finish();

private:
    static constexpr int kNone = -1;
    int pid_ = kNone;
    bool ended_ = false, ok_ = false;
    bool Reap(bool wait);
};

class AsNobody {
public:
    AsNobody();
    ~AsNobody();
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

private:
    bool switched_ = false;
};

} // namespace testutil
