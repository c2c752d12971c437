/*
 * Takes the first byte of a text; empty text or a lone DEL returns false, leaving ch untouched.
 */
#include "framework/message.h"

namespace fw {

bool KeyCharacter(std::string_view text, char& ch) {
    if (text.empty() || text == "\x7f") return false;
    ch = text.front();
    return true;
}

} // namespace fw
