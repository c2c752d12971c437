#include "framework/forms/errorbox.h"

#include <algorithm>

namespace fw {

void LineErrorBox::ShowError(const std::string& caption, const std::string& text) {
    std::string line = caption;
    if (!text.empty()) line += ": " + text;
    // A box may show several lines; a log keeps one entry to a line.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    line += '\n';
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
}

} // namespace fw
