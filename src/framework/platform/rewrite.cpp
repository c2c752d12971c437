/*
 * Rewrites a file in place, claiming the room for growth before touching old bytes and restoring
 * them if a later step fails.
 */
#include "framework/platform/rewrite.h"

#include <algorithm>
#include <string>

namespace fw::platform {

bool RewriteSteps(RewritableFile& file, const Replacement& change) {
    const std::string_view old = change.oldContent, now = change.newContent;
    // The common start stays unwritten: "abcd" to "abxy" begins at 2.
    const std::size_t from = static_cast<std::size_t>(
        std::mismatch(old.begin(), old.end(), now.begin(), now.end()).first - old.begin());
    if (now.size() > old.size() &&
        !file.WriteAt(std::string(now.size() - old.size(), change.filler), old.size())) {
        (void)file.CutAt(old.size());
        return false;
    }
    std::string changed(now.substr(from));
    // Shrinking from 10 bytes to 6, filler covers the last 4 until the cut.
    if (now.size() < old.size()) changed.append(old.size() - now.size(), change.filler);
    if (file.WriteAt(changed, from) && (now.size() >= old.size() || file.CutAt(now.size())) &&
        file.Flush())
        return true;
    if (file.WriteAt(old.substr(from), from)) (void)file.CutAt(old.size());
    (void)file.Flush();
    return false;
}

} // namespace fw::platform
