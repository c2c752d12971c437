/*
 * Builds the settings text by editing a copy of the defaults, one change after another. Each
 * search runs on the text as already changed, so the last of two changes to the same name wins.
 */
#include "settingstext.h"

#include <stdexcept>

namespace testutil {

std::string SettingsWith(const std::vector<SettingText>& changes) {
    std::string text(kDefaultSettings);
    for (const auto& [section, key, value] : changes) {
        const std::string header = "[" + std::string(section) + "]\n";
        const auto start = text.find(header);
        // From the header's line end, so that a key's line is found as "\n<key>=".
        const auto from = start == std::string::npos ? start : start + header.size() - 1;
        // The last section has no header after it, so end is npos and the line check below lets
        // its keys through.
        const auto end = from == std::string::npos ? from : text.find("\n[", from);
        const auto line =
            from == std::string::npos ? from : text.find("\n" + std::string(key) + "=", from);
        if (line == std::string::npos || line >= end)
            throw std::invalid_argument("the default settings hold no " + std::string(key) +
                                        " in [" + std::string(section) + "]");
        // Skips the line break and the equals sign around the key: for Show, six characters.
        const auto at = line + 1 + key.size() + 1;
        text.replace(at, text.find('\n', at) - at, value);
    }
    return text;
}

} // namespace testutil
