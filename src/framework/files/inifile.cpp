#include "framework/files/inifile.h"

#include "framework/core/exceptions.h"
#include "framework/core/text.h"

#include "framework/platform/files.h"

#include <vector>

namespace fw {

namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    return LowerCase(a) == LowerCase(b);
}

struct Line {
    std::string_view text; // without its line ending
    std::string_view full; // with it
};

std::vector<Line> SplitLines(std::string_view content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t nl = content.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? content.size() : nl + 1;
        std::string_view full = content.substr(start, end - start);
        std::string_view text = full;
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        lines.push_back({text, full});
        start = end;
    }
    return lines;
}

// The section a line opens, if it is a section header.
bool SectionName(std::string_view text, std::string_view& name) {
    text = Trim(text);
    if (text.empty() || text.front() != '[') return false;
    const auto close = text.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(text.substr(1, close - 1));
    return true;
}

bool KeyValue(std::string_view text, std::string_view& key, std::string_view& value) {
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(text.substr(0, eq));
    value = Trim(text.substr(eq + 1));
    return true;
}

// What must follow text so that the next line starts on a line of its own. A
// lone CR at the very end (a CRLF file cut short) breaks no line, and another CR
// after it would stay in the value before it: it only needs its LF.
std::string_view LineBreakAfter(std::string_view text, std::string_view eol) {
    if (text.ends_with('\n')) return {};
    return text.ends_with('\r') ? "\n" : eol;
}

std::string_view SkipBom(std::string_view content) {
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    return content;
}

} // namespace

bool FileExists(const std::string& path) {
    return platform::FileExists(path);
}

bool FindIniValue(std::string_view content, std::string_view section, std::string_view key,
                  std::string& value) {
    bool inSection = false;
    for (const Line& line : SplitLines(SkipBom(content))) {
        std::string_view name;
        if (SectionName(line.text, name)) {
            if (inSection) return false; // only the first section of that name counts
            inSection = SameName(name, section);
            continue;
        }
        std::string_view k, v;
        if (inSection && KeyValue(line.text, k, v) && SameName(k, key)) {
            value.assign(v.substr(0, IniFile::kMaxValue));
            return true;
        }
    }
    return false;
}

std::string SetIniValue(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view value, std::string_view newLineEnd) {
    // A byte-order mark stays where it is and is not part of the first line.
    const std::string_view bom = content.substr(0, content.size() - SkipBom(content).size());
    content.remove_prefix(bom.size());
    const auto lines = SplitLines(content);
    std::string eol(newLineEnd);
    if (content.find("\r\n") != std::string_view::npos)
        eol = "\r\n";
    else if (content.find('\n') != std::string_view::npos)
        eol = "\n";
    const auto ending = [](const Line& l) { return l.full.substr(l.text.size()); };

    // Find the first section of that name, the key in it, and its last non-blank line.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t header = none, keyLine = none, lastLine = none;
    std::string_view keyText;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (SectionName(lines[i].text, name)) {
            if (header != none) break;
            if (SameName(name, section)) header = lastLine = i;
            continue;
        }
        if (header == none) continue;
        std::string_view k, v;
        if (KeyValue(lines[i].text, k, v) && SameName(k, key)) {
            keyLine = i;
            keyText = k;
            break;
        }
        if (!Trim(lines[i].text).empty()) lastLine = i;
    }

    std::string out(bom);
    if (header == none) {
        out.append(content);
        if (!out.empty()) out += LineBreakAfter(out, eol);
        return out + "[" + std::string(section) + "]" + eol + std::string(key) + "=" +
               std::string(value) + eol;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == keyLine) {
            out += std::string(keyText) + "=" + std::string(value);
            out += ending(lines[i]);
            continue;
        }
        out += lines[i].full;
        if (i == lastLine && keyLine == none) {
            out += LineBreakAfter(lines[i].full, eol);
            out += std::string(key) + "=" + std::string(value) + eol;
        }
    }
    return out;
}

IniFile::~IniFile() {
    UpdateFile();
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
    std::string content, value;
    if (platform::ReadWholeFile(fileName_, kMaxFileSize, content) == platform::FileRead::Read &&
        FindIniValue(content, section, key, value))
        return value;
    return std::string(def.substr(0, kMaxValue));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t def) const {
    std::string text = ReadString(section, key, "");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    return StrToIntDef(text, def);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    WriteValues({{section, key, std::string(value)}});
}

void IniFile::WriteValues(const std::vector<Value>& values) {
    const bool written = platform::ChangeFileLocked(fileName_, [&] {
        std::string old;
        const platform::FileRead read = platform::ReadWholeFile(fileName_, kMaxFileSize, old);
        // A file we cannot read or may not write is left alone, even where the folder
        // would let us replace it.
        if (read == platform::FileRead::Refused ||
            (read == platform::FileRead::Read && !platform::FileWritable(fileName_)))
            return false;
        std::string now = old;
        for (const Value& v : values)
            now = SetIniValue(now, v.section, v.key, v.value, platform::NewTextLineEnd());
        // A blank line means nothing wherever it stands, so a rewrite in place may pad
        // the file with line endings while it changes length. A file we could not read
        // back afterwards is not written.
        return now.size() <= kMaxFileSize && platform::ReplaceFile(fileName_, {old, now, '\n'});
    });
    if (!written) throw EIniFileException(FormatMessage("Unable to write to %s", fileName_));
    pendingSync_ = true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, IntToStr(value));
}

void IniFile::UpdateFile() {
    if (!pendingSync_) return;
    pendingSync_ = false;
    platform::FlushFile(fileName_);
}

} // namespace fw
