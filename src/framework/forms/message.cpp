/*
 * Turns a key press into one character, leaving ch untouched when there is none.
 */
#include "framework/forms/message.h"

namespace fw {

bool KeyCharacter(KeyKind key, std::string_view text, char& ch) {
    if (key == KeyKind::Tab) {
        ch = '\t';
        return true;
    }
    if (text.empty() || text == "\x7f") return false;
    ch = text.front();
    return true;
}

} // namespace fw
