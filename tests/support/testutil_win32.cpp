// Windows refuses to write a read-only file to administrators too: there is no
// user the tests must leave behind.
#include "testutil.h"

namespace testutil {

std::string WithoutPrivileges(const std::function<std::string()>& body,
                              const std::initializer_list<std::string>&) {
    return body();
}

} // namespace testutil
