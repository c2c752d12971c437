// A path's parts by the platform's own separators: a folder with a dot in its name, and
// on Linux a backslash, which is a character of a file name like any other.
#include "framework/files/paths.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* name;
    const char* path;
    const char* withIni; // ChangeFileExt(path, ".ini")
    const char* dir;
    const char* file;
};
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class PathParts : public testing::TestWithParam<PathCase> {};

TEST_P(PathParts, ByThePlatformsSeparators) {
    const auto& c = GetParam();
    EXPECT_EQ(fw::ChangeFileExt(c.path, ".ini"), c.withIni);
    EXPECT_EQ(fw::ExtractFileDir(c.path), c.dir);
    EXPECT_EQ(fw::ExtractFileName(c.path), c.file);
}

const PathCase kCases[] = {
    {"BareName", "brindlemoor", "brindlemoor.ini", ".", "brindlemoor"},
    {"TwoDots", "a.b.c", "a.b.ini", ".", "a.b.c"},
    {"Hidden", ".brindlemoor", ".ini", ".", ".brindlemoor"},
#ifdef _WIN32
    {"Program", "C:\\Games\\brindlemoor.scr", "C:\\Games\\brindlemoor.ini", "C:\\Games",
     "brindlemoor.scr"},
    {"FolderWithADot", "C:\\v1.5\\brindlemoor", "C:\\v1.5\\brindlemoor.ini", "C:\\v1.5",
     "brindlemoor"},
    {"ForwardSlashes", "C:/v1.5/brindlemoor", "C:/v1.5/brindlemoor.ini", "C:/v1.5", "brindlemoor"},
    {"InTheRoot", "C:\\brindlemoor.scr", "C:\\brindlemoor.ini", "C:\\", "brindlemoor.scr"},
    {"DriveRelative", "C:brindlemoor", "C:brindlemoor.ini", "C:", "brindlemoor"},
    {"Share", "\\\\host\\v1.5\\brindlemoor.scr", "\\\\host\\v1.5\\brindlemoor.ini",
     "\\\\host\\v1.5", "brindlemoor.scr"},
#else
    {"Program", "/opt/bm/brindlemoor", "/opt/bm/brindlemoor.ini", "/opt/bm", "brindlemoor"},
    {"FolderWithADot", "/opt/v1.5/brindlemoor", "/opt/v1.5/brindlemoor.ini", "/opt/v1.5",
     "brindlemoor"},
    {"WithAnExtension", "/opt/v1.5/brindlemoor.scr", "/opt/v1.5/brindlemoor.ini", "/opt/v1.5",
     "brindlemoor.scr"},
    // A Windows path is one file name here.
    {"Backslashes", "C:\\v1.5\\brindlemoor", "C:\\v1.ini", ".", "C:\\v1.5\\brindlemoor"},
    {"InTheRoot", "/brindlemoor", "/brindlemoor.ini", "/", "brindlemoor"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Table, PathParts, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
