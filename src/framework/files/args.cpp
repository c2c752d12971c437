/*
 * Turns command-line text into argument words. Arguments that are already split go one by one
 * through ArgumentWord; a whole line goes through CommandLineWords. Both build on WordStart and
 * TakeQuoted, which take a position and return the one to go on from.
 */
#include "framework/files/args.h"

#include "framework/platform/commandline.h"

namespace fw {

namespace {

bool IsSeparator(char c) {
    const auto u = static_cast<unsigned char>(c);
    // NUL is left out because AtEnd takes it as the end of the text.
    return u >= 1 && u <= 32;
}

bool AtEnd(std::string_view s, std::size_t i) {
    return i >= s.size() || s[i] == '\0';
}

// Where the word after position i starts: separators and empty quote pairs stand
// in front of a word.
std::size_t WordStart(std::string_view s, std::size_t i) {
    // Loops because blanks and further pairs may follow a skipped pair.
    for (;;) {
        while (!AtEnd(s, i) && IsSeparator(s[i]))
            ++i;
        if (i + 1 < s.size() && s[i] == '"' && s[i + 1] == '"') {
            i += 2;
            continue;
        }
        return i;
    }
}

// Adds the quoted part that starts at the quote at i to word, without its
// quotes; returns the position after it.
std::size_t TakeQuoted(std::string_view s, std::size_t i, std::string& word) {
    ++i;
    while (!AtEnd(s, i) && s[i] != '"')
        word += s[i++];
    // An unclosed quote runs to the end. That end may be a NUL within s, and stepping over it
    // would make the caller read what lies behind it.
    if (!AtEnd(s, i)) ++i;
    return i;
}

} // namespace

bool ArgumentWord(std::string_view raw, std::string& word) {
    std::size_t i = WordStart(raw, 0);
    // word keeps its old content when the result is false.
    if (AtEnd(raw, i)) return false;

    word.clear();
    std::size_t keep = 0; // length of word up to its last quoted or non-blank character
    while (!AtEnd(raw, i)) {
        if (raw[i] == '"') {
            i = TakeQuoted(raw, i, word);
            keep = word.size();
        } else {
            word += raw[i];
            if (!IsSeparator(raw[i])) keep = word.size();
            ++i;
        }
    }
    // Drops trailing blanks that stood outside quotes: a b followed by two spaces gives "a b",
    // while a" " keeps its quoted blank.
    word.resize(keep);
    return true;
}

std::vector<std::string> CommandLineWords(std::string_view commandLine) {
    std::vector<std::string> words;
    std::size_t i = WordStart(commandLine, 0);
    while (!AtEnd(commandLine, i)) {
        std::string word;
        // Only a separator outside quotes ends the word, since TakeQuoted consumes those inside:
        // a" "b c gives "a b" and "c".
        while (!AtEnd(commandLine, i) && !IsSeparator(commandLine[i])) {
            if (commandLine[i] == '"')
                i = TakeQuoted(commandLine, i, word);
            else
                word += commandLine[i++];
        }
        if (word.empty()) break;
        words.push_back(std::move(word));
        i = WordStart(commandLine, i);
    }
    return words;
}

Arguments::Arguments(std::string exePath, const std::vector<std::string>& raw)
    : exePath_(std::move(exePath)) {
    std::string word;
    for (const auto& r : raw) {
        // Dropped arguments leave no gap: after an empty first one, the second becomes
        // ParamStr(1).
        if (ArgumentWord(r, word)) words_.push_back(word);
    }
}

// Skips argv[0], the program's name; with argc 0 the range is empty.
Arguments::Arguments(std::string exePath, int argc, const char* const* argv)
    : Arguments(std::move(exePath),
                std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)) {}

Arguments Arguments::FromCommandLine(std::string exePath, std::string_view commandLine) {
    Arguments a;
    a.exePath_ = std::move(exePath);
    a.words_ = CommandLineWords(commandLine);
    // The first word is the program's name, which exePath already covers. Erasing from an empty
    // vector would be undefined.
    if (!a.words_.empty()) a.words_.erase(a.words_.begin());
    return a;
}

std::string Arguments::ParamStr(int index) const {
    if (index == 0) return exePath_;
    // Words count from 1, so an index equal to ParamCount() is still valid.
    if (index < 0 || index > ParamCount()) return {};
    return words_[static_cast<std::size_t>(index - 1)];
}

Arguments Arguments::OfThisProcess(int argc, const char* const* argv) {
    return platform::ProgramArguments(argc, argv);
}

} // namespace fw
