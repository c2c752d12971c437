// The INI text rules: a value set is the value then found, every other key keeps
// its value, and setting the same value again changes nothing.
//
// Input: the section, the key and the value on the first three lines, then the
// file's text.
#include "check.h"
#include "framework/files/inifile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::string_view NextLine(std::string_view& rest) {
    const auto nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    return line;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// One line's worth of text that reads back as written.
bool IsPlain(std::string_view s) {
    return s.find_first_of("\r\n") == std::string_view::npos && Trim(s) == s;
}

// Names and a value that a file can hold as they are: a "]" would end the
// section's name, an "=" the key, and a key starting with "[" reads as a section.
bool WellFormed(std::string_view section, std::string_view key, std::string_view value) {
    return IsPlain(section) && section.find(']') == std::string_view::npos && IsPlain(key) &&
           key.find('=') == std::string_view::npos && !key.starts_with('[') && IsPlain(value);
}

using Names = std::vector<std::pair<std::string, std::string>>;

// The section and key names a text seems to hold, read loosely: they are only
// questions to ask FindIniValue, before and after the change.
void AddNames(std::string_view content, Names& names) {
    std::string section;
    while (!content.empty() && names.size() < 64) {
        std::string_view line = NextLine(content);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view t = Trim(line);
        if (t.starts_with('[') && t.find(']') != std::string_view::npos) {
            section = Trim(t.substr(1, t.find(']') - 1));
        } else if (const auto eq = line.find('='); eq != std::string_view::npos) {
            names.emplace_back(section, Trim(line.substr(0, eq)));
        }
    }
}

struct Found {
    bool found = false;
    std::string value;
    bool operator==(const Found&) const = default;
};

Found Find(std::string_view content, std::string_view section, std::string_view key) {
    Found f;
    f.found = fw::FindIniValue(content, section, key, f.value);
    return f;
}

void CheckOthersKept(std::string_view before, std::string_view after, std::string_view section,
                     std::string_view key) {
    Names names;
    AddNames(before, names);
    AddNames(after, names);
    for (const auto& [s, k] : names) {
        if (Lower(s) == Lower(section) && Lower(k) == Lower(key)) continue;
        FUZZ_CHECK(Find(before, s, k) == Find(after, s, k));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view section = NextLine(rest);
    const std::string_view key = NextLine(rest);
    const std::string_view value = NextLine(rest);
    const std::string_view before = rest;

    const std::string after = fw::SetIniValue(before, section, key, value);
    std::string found;
    const bool has = fw::FindIniValue(after, section, key, found);
    if (!WellFormed(section, key, value)) return 0;

    FUZZ_CHECK(has && found == value.substr(0, fw::IniFile::kMaxValue));
    CheckOthersKept(before, after, section, key);
    FUZZ_CHECK(fw::SetIniValue(after, section, key, value) == after);
    return 0;
}
