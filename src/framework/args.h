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
class Arguments {
public:
    Arguments() = default;
    Arguments(std::string exePath, const std::vector<std::string>& raw);
    Arguments(std::string exePath, int argc, const char* const* argv);

    int ParamCount() const { return static_cast<int>(words_.size()); }
    // ParamStr(0) is the program's full path; past the last word, an empty text.
    std::string ParamStr(int index) const;

private:
    std::string exePath_;
    std::vector<std::string> words_;
};

// Applies the quoting rules to one argument; false when it holds no word.
bool ArgumentWord(std::string_view raw, std::string& word);

} // namespace fw
