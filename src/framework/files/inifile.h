#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// True when a file (not a folder) exists at path.
bool FileExists(const std::string& path);

// An INI file, read and written a value at a time. Section and key names match
// without regard to case; blanks around names and values do not count; CRLF and
// LF lines both read. A write changes only the line of its key (or adds the key,
// or the section) and keeps every other line as it was; lines it adds end as the
// file's do, and a new file's as the system's text files do. Whatever ends the
// program during a write, the file reads as it did before the write or after it.
//
// Only a regular file of at most kMaxFileSize bytes counts: anything else at the
// path (a pipe, a device, a folder, a larger file) reads as missing and is never
// written. A write goes through symbolic links to their file, which it makes
// when the links dangle.
class IniFile {
public:
    explicit IniFile(std::string fileName) : fileName_(std::move(fileName)) {}
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::string& FileName() const { return fileName_; }

    // The value's text, at most 2047 characters; def when the key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // The value as a whole number ("0x" counting as "$"); def when the key is
    // missing or its text is no whole number.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t def) const;

    // Raises EIniFileException "Unable to write to <file>" when the file cannot be
    // written, or cannot be read, or may not be written (even where its folder
    // would let us replace it); the file is then left exactly as it was.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    // Several values as one change of the file: one read and one replacement (or
    // rewrite in place), under the lock every writer of the file takes
    // (platform::ChangeFileLocked), each value set as WriteString sets it, in turn.
    // Another writer's change is thus wholly before or wholly after this one. Raises
    // as WriteString does, and then writes none of them.
    struct Value {
        std::string_view section, key;
        std::string value;
    };
    void WriteValues(const std::vector<Value>& values);

    // Makes what was written durable on disk.
    void UpdateFile();

    static constexpr std::size_t kMaxValue = 2047;
    // Our own file is about 200 bytes, and one edited by hand with comments a few
    // KB; a file far past that is not a settings file. A megabyte still reads in
    // about a millisecond, which matters since every read and write takes the
    // file whole, sixteen times as the dialog opens and closes.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

private:
    std::string fileName_;
    bool pendingSync_ = false;
};

// The text of an INI file with one key's value set; the rules of IniFile. New lines
// end as the text's lines do; newLineEnd is for a text that has no line break yet.
std::string SetIniValue(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view value, std::string_view newLineEnd = "\n");
// The value of one key in an INI text, if the key is there.
bool FindIniValue(std::string_view content, std::string_view section, std::string_view key,
                  std::string& value);

} // namespace fw
