// What the tests need of file permissions and users on a POSIX system.
#include "testutil.h"

#include "child.h"

#include <sys/stat.h>
#include <unistd.h>

namespace testutil {

int Mode(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return static_cast<int>(st.st_mode & 07777);
}

void MakeOwnClosedFolder(const std::string& path) {
    mkdir(path.c_str(), 0555);
    GiveToNobody(path);
}

std::string WithoutPrivileges(const std::function<std::string()>& body,
                              const std::initializer_list<std::string>& owned) {
    if (geteuid() != 0) return body();
    for (const auto& p : owned) {
        if (chown(p.c_str(), kNobody, kNobody) != 0) return "chown failed";
    }
    return InChild(body, true);
}

} // namespace testutil
