#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The program's command line as words. Linux hands the program its arguments
// already split, so each one stays a single word; inside it the quoting rules of
// a Windows command line still apply: pairs of double quotes in front of the word
// are skipped, double quotes group characters and are dropped, and blanks outside
// quotes at either end are separators, not part of the word. What is left of an
// argument that holds no word (an empty text, blanks, "") is dropped.
// Windows hands the program one line, which the same rules split into words.
class Arguments {
public:
    Arguments() = default;
    Arguments(std::string exePath, const std::vector<std::string>& raw);
    Arguments(std::string exePath, int argc, const char* const* argv);

    // The words of a whole command line after the program's name.
    static Arguments FromCommandLine(std::string exePath, std::string_view commandLine);
    // This process's arguments as the system hands them over (argc and argv are
    // main's; a system may read its command line elsewhere), with the program's
    // full path as the system reports it.
    static Arguments OfThisProcess(int argc, const char* const* argv);

    int ParamCount() const { return static_cast<int>(words_.size()); }
    // ParamStr(0) is the program's full path; past the last word, an empty text.
    std::string ParamStr(int index) const;

private:
    std::string exePath_;
    std::vector<std::string> words_;
};

// Applies the quoting rules to one argument; false when it holds no word.
bool ArgumentWord(std::string_view raw, std::string& word);

// Splits a whole command line into words: runs of the characters 1 to 32 outside
// double quotes separate them, pairs of double quotes in front of a word are
// skipped, and double quotes group characters and are dropped. The first word is
// the program's name. The words end at the first that is empty (a lone quote at
// the end of the line), or at a NUL.
std::vector<std::string> CommandLineWords(std::string_view commandLine);

} // namespace fw
