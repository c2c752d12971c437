// A path's parts by the platform's own separators: a folder with a dot in its name, and
// on Linux a backslash, which is a character of a file name like any other.
#include "framework/files/paths.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Which systems a case is for: Windows' paths are one file name on Linux.
enum class On { Both, Windows, Linux };

// One path with the three results expected of it, as text compared exactly, separators included.
struct PathCase {
    const char* name;
    On on;
    const char* path;
    const char* withIni; // ChangeFileExt(path, ".ini")
    const char* dir;
    const char* file;
};
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class PathParts : public testing::TestWithParam<PathCase> {};

// The extension is cut at the last dot of the file name only, so the dot in "v1.5" must survive
// when the name itself has none.
TEST_P(PathParts, ByThePlatformsSeparators) {
    const auto& c = GetParam();
    EXPECT_EQ(fw::ChangeFileExt(c.path, ".ini"), c.withIni);
    EXPECT_EQ(fw::ExtractFileDir(c.path), c.dir);
    EXPECT_EQ(fw::ExtractFileName(c.path), c.file);
}

// "a.b.c" loses only ".c", and in ".brindlemoor" the leading dot counts as the start of an
// extension, leaving ".ini". A path without a folder gives ".", while a root keeps its separator.
// On Linux "C:\v1.5\brindlemoor" is one name whose last dot follows "v1", hence "C:\v1.ini".
const PathCase kCases[] = {
    {"BareName", On::Both, "brindlemoor", "brindlemoor.ini", ".", "brindlemoor"},
    {"TwoDots", On::Both, "a.b.c", "a.b.ini", ".", "a.b.c"},
    {"Hidden", On::Both, ".brindlemoor", ".ini", ".", ".brindlemoor"},
    {"Program", On::Windows, "C:\\Games\\brindlemoor.scr", "C:\\Games\\brindlemoor.ini",
     "C:\\Games", "brindlemoor.scr"},
    {"FolderWithADot", On::Windows, "C:\\v1.5\\brindlemoor", "C:\\v1.5\\brindlemoor.ini",
     "C:\\v1.5", "brindlemoor"},
    {"ForwardSlashes", On::Windows, "C:/v1.5/brindlemoor", "C:/v1.5/brindlemoor.ini", "C:/v1.5",
     "brindlemoor"},
    {"InTheRoot", On::Windows, "C:\\brindlemoor.scr", "C:\\brindlemoor.ini", "C:\\",
     "brindlemoor.scr"},
    {"DriveRelative", On::Windows, "C:brindlemoor", "C:brindlemoor.ini", "C:", "brindlemoor"},
    {"Share", On::Windows, "\\\\host\\v1.5\\brindlemoor.scr", "\\\\host\\v1.5\\brindlemoor.ini",
     "\\\\host\\v1.5", "brindlemoor.scr"},
    {"Program", On::Linux, "/opt/bm/brindlemoor", "/opt/bm/brindlemoor.ini", "/opt/bm",
     "brindlemoor"},
    {"FolderWithADot", On::Linux, "/opt/v1.5/brindlemoor", "/opt/v1.5/brindlemoor.ini", "/opt/v1.5",
     "brindlemoor"},
    {"WithAnExtension", On::Linux, "/opt/v1.5/brindlemoor.scr", "/opt/v1.5/brindlemoor.ini",
     "/opt/v1.5", "brindlemoor.scr"},
    {"Backslashes", On::Linux, "C:\\v1.5\\brindlemoor", "C:\\v1.ini", ".", "C:\\v1.5\\brindlemoor"},
    {"InTheRoot", On::Linux, "/brindlemoor", "/brindlemoor.ini", "/", "brindlemoor"},
};

// Filtering before the suite is made also keeps the test names unique, which gtest requires:
// "Program", "FolderWithADot" and "InTheRoot" each occur once for Windows and once for Linux.
std::vector<PathCase> CasesOfThisSystem() {
#ifdef _WIN32
    const On here = On::Windows;
#else
    const On here = On::Linux;
#endif
    std::vector<PathCase> cases;
    for (const PathCase& c : kCases)
        if (c.on == On::Both || c.on == here) cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, PathParts, testing::ValuesIn(CasesOfThisSystem()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
