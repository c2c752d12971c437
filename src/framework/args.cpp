/*
 * Turns raw arguments into a numbered list of words. The constructors pass each argument through
 * ArgumentWord and keep those that yield a word, so later words move up when an earlier argument
 * holds none.
 */
#include "framework/args.h"

namespace fw {

namespace {

bool IsSeparator(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

} // namespace

bool ArgumentWord(std::string_view raw, std::string& word) {
    std::size_t i = 0;
    // Leading separators and empty quote pairs stand in front of the word.
    for (;;) {
        while (i < raw.size() && IsSeparator(raw[i]))
            ++i;
        if (i + 1 < raw.size() && raw[i] == '"' && raw[i + 1] == '"') {
            i += 2;
            continue;
        }
        break;
    }
    // On false, word keeps its old content, so callers must look at the result first.
    if (i >= raw.size() || raw[i] == '\0') return false;

    word.clear();
    // Blanks are appended at once and cut at the end if nothing follows them: a "b " with two
    // blanks after it grows to six characters, but keep stays at 4, the quoted blank included.
    std::size_t keep = 0; // length of word up to its last quoted or non-blank character
    while (i < raw.size() && raw[i] != '\0') {
        if (raw[i] == '"') {
            ++i;
            while (i < raw.size() && raw[i] != '\0' && raw[i] != '"')
                word += raw[i++];
            if (i < raw.size() && raw[i] == '"') ++i;
            keep = word.size();
        } else {
            word += raw[i];
            if (!IsSeparator(raw[i])) keep = word.size();
            ++i;
        }
    }
    word.resize(keep);
    return true;
}

Arguments::Arguments(std::string exePath, const std::vector<std::string>& raw)
    : exePath_(std::move(exePath)) {
    std::string word;
    for (const auto& r : raw) {
        if (ArgumentWord(r, word)) words_.push_back(word);
    }
}

// The program's own name is skipped; with an argc of 0 the range is empty.
Arguments::Arguments(std::string exePath, int argc, const char* const* argv)
    : Arguments(std::move(exePath),
                std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)) {}

std::string Arguments::ParamStr(int index) const {
    if (index == 0) return exePath_;
    if (index < 0 || index > ParamCount()) return {};
    return words_[static_cast<std::size_t>(index - 1)];
}

} // namespace fw
