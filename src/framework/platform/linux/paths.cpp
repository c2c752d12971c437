/*
 * Accepts only the slash as separator, so a backslash counts as part of a name.
 */
#include "framework/platform/paths.h"

namespace fw::platform {

bool IsPathSeparator(char c) {
    return c == '/';
}

} // namespace fw::platform
