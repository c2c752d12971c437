// The quoting rules of one argument: what a word may hold, where its blanks
// come from, and that reading a word again gives it back.
#include "check.h"
#include "framework/files/args.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsSeparator(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

std::string_view TrimSeparators(std::string_view s) {
    while (!s.empty() && IsSeparator(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSeparator(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string WithoutQuotes(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c != '"') out += c;
    }
    return out;
}

bool OnlySeparators(std::string_view s) {
    return TrimSeparators(s).empty();
}

void CheckWord(std::string_view raw, const std::string& word) {
    const std::string text = WithoutQuotes(raw);
    FUZZ_CHECK(word.find('"') == std::string::npos);
    FUZZ_CHECK(text.find(word) != std::string::npos);
    if (raw.find('"') == std::string_view::npos) FUZZ_CHECK(word == TrimSeparators(raw));
    // Blanks at the front of a word can only have been quoted.
    if (!word.empty() && IsSeparator(word.front())) {
        std::size_t first = 0;
        while (first < raw.size() && IsSeparator(raw[first]))
            ++first;
        FUZZ_CHECK(first < raw.size() && raw[first] == '"');
    }
    std::string again;
    if (!word.empty()) {
        FUZZ_CHECK(fw::ArgumentWord('"' + word + '"', again) && again == word);
        if (TrimSeparators(word) == word)
            FUZZ_CHECK(fw::ArgumentWord(word, again) && again == word);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The argument ends at a NUL byte, as an argument of a real command line does.
    const std::string_view raw = input.substr(0, input.find('\0'));
    std::string word, whole;
    const bool has = fw::ArgumentWord(raw, word);
    FUZZ_CHECK(fw::ArgumentWord(input, whole) == has);
    if (has) FUZZ_CHECK(whole == word);
    if (!OnlySeparators(WithoutQuotes(raw))) FUZZ_CHECK(has);
    if (has) CheckWord(raw, word);

    const fw::Arguments args("/opt/bm/brindlemoor", std::vector<std::string>{std::string(input)});
    FUZZ_CHECK(args.ParamCount() == (has ? 1 : 0));
    FUZZ_CHECK(args.ParamStr(1) == (has ? word : std::string()));
    return 0;
}
