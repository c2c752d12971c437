/*
 * Puts exact bytes into a settings file, reads or writes a value through fw::IniFile and compares
 * the value returned or the bytes left behind. Tables of cases drive the parameterised tests,
 * while a few tests call fw::SetIniValue and fw::FindIniValue on plain strings with no file at
 * all. The later tests look at what surrounds the content: permissions, links, temporary files and
 * refused writes, which must raise EIniFileException and leave the old bytes. Writes that depend
 * on permissions go through testutil::WithoutPrivileges, because root passes the mode checks. Each
 * test that needs files has its own TempDir, so the order of tests does not matter.
 */
#include "framework/core/exceptions.h"
#include "framework/files/inifile.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

struct ReadCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    const char* text; // what ReadString gives with the default "dflt"
};
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class IniRead : public testing::TestWithParam<ReadCase> {};

// The object is const: reading goes through const methods alone, and no case here needs a write
// first.
TEST_P(IniRead, FindsTheValue) {
    TempDir dir;
    WriteFile(dir / "s.ini", GetParam().content);
    const fw::IniFile ini(dir / "s.ini");
    EXPECT_EQ(ini.ReadString(GetParam().section, GetParam().key, "dflt"), GetParam().text);
}

// A key is looked for only in the first section of the name, so FirstSectionWins gives 1. A value
// runs from the first equals sign, which makes "K=a=b" give "a=b", and an empty value is returned
// as it is, not replaced by the default. In BrokenHeader "[A" opens no section, so K belongs to
// none.
INSTANTIATE_TEST_SUITE_P(
    Table, IniRead,
    testing::Values(ReadCase{"Plain", "[A]\nK=v\n", "A", "K", "v"},
                    ReadCase{"NamesIgnoreCase", "[mouse settings]\ntrack=0\n", "MOUSE SETTINGS",
                             "Track", "0"},
                    ReadCase{"BlanksDropped", "  [ A ]  \n  K  =  v w  \n", "A", "K", "v w"},
                    ReadCase{"CrLf", "[A]\r\nK=v\r\nL=w\r\n", "A", "L", "w"},
                    ReadCase{"NoFinalNewline", "[A]\nK=v", "A", "K", "v"},
                    ReadCase{"MissingKey", "[A]\nK=v\n", "A", "L", "dflt"},
                    ReadCase{"MissingSection", "[A]\nK=v\n", "B", "K", "dflt"},
                    ReadCase{"KeyOfAnotherSection", "[A]\nK=v\n[B]\nL=w\n", "A", "L", "dflt"},
                    ReadCase{"FirstSectionWins", "[A]\nK=1\n[A]\nK=2\n", "A", "K", "1"},
                    ReadCase{"FirstKeyWins", "[A]\nK=1\nK=2\n", "A", "K", "1"},
                    ReadCase{"EmptyValue", "[A]\nK=\n", "A", "K", ""},
                    ReadCase{"EqualsInValue", "[A]\nK=a=b\n", "A", "K", "a=b"},
                    ReadCase{"CommentIsNoKey", "[A]\n;K=1\nK=2\n", "A", "K", "2"},
                    ReadCase{"LineWithoutEquals", "[A]\njunk\nK=3\n", "A", "K", "3"},
                    ReadCase{"TextAfterHeader", "[A] ; note\nK=4\n", "A", "K", "4"},
                    ReadCase{"KeyBeforeAnySection", "K=0\n[A]\nK=5\n", "A", "K", "5"},
                    ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[A]\nK=6\n", "A", "K", "6"},
                    ReadCase{"BrokenHeader", "[A\nK=7\n", "A", "K", "dflt"}),
    [](const auto& info) { return info.param.name; });

TEST(IniFile, LongValuesAreCutTo2047Characters) {
    TempDir dir;
    WriteFile(dir / "s.ini", "[A]\nK=" + std::string(5000, 'x') + "\n");
    const fw::IniFile ini(dir / "s.ini");
    // All 5000 characters are in the file; the reader gets the first 2047 of them and no error.
    EXPECT_EQ(ini.ReadString("A", "K", ""), std::string(2047, 'x'));
}

TEST(IniFile, MissingFileGivesDefaults) {
    TempDir dir;
    const fw::IniFile ini(dir / "none.ini");
    EXPECT_EQ(ini.ReadString("A", "K", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("A", "K", 17), 17);
    // Neither opening nor reading may create the file.
    EXPECT_FALSE(testutil::Exists(dir / "none.ini"));
}

// 0x1F is 1 * 16 + 15 = 31, and 0X7fffffff is the largest 32-bit signed value. A prefix without
// digits and a plain word give the default; -1 and -2 are used so that a failed conversion to 0
// would show.
TEST(IniFile, ReadIntegerTakesZeroXAsDollar) {
    TempDir dir;
    WriteFile(dir / "s.ini", "[A]\nHex=0x1F\nBig=0X7fffffff\nBare=0x\nWord=abc\n");
    const fw::IniFile ini(dir / "s.ini");
    EXPECT_EQ(ini.ReadInteger("A", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("A", "Big", 0), 2147483647);
    EXPECT_EQ(ini.ReadInteger("A", "Bare", -1), -1);
    EXPECT_EQ(ini.ReadInteger("A", "Word", -2), -2);
}

// The changed line loses its blanks but keeps the file's spelling of the key, so "  track = 1 "
// becomes "track=0" although "Track" was asked for. The comment, the blank line, the header's case
// and each CRLF stay.
TEST(IniFile, WriteChangesOnlyItsLine) {
    TempDir dir;
    const std::string before =
        "; made by hand\r\n[MOUSE SETTINGS]\r\n  track = 1 \r\nOther=x\r\n\r\n[Mine]\r\nZ=9\r\n";
    WriteFile(dir / "s.ini", before);
    {
        fw::IniFile ini(dir / "s.ini");
        ini.WriteInteger("Mouse Settings", "Track", 0);
    }
    EXPECT_EQ(ReadFile(dir / "s.ini"),
              "; made by hand\r\n[MOUSE SETTINGS]\r\ntrack=0\r\nOther=x\r\n\r\n[Mine]\r\nZ=9\r\n");
}

// The new line goes after the last line with text, ahead of the blank line that sets off [B]. The
// file is read while ini is still alive, so a write must have reached the disk when WriteInteger
// returns, not when the object is destroyed.
TEST(IniFile, NewKeyGoesAfterTheSectionsLastLine) {
    TempDir dir;
    WriteFile(dir / "s.ini", "[A]\nK=1\n\n[B]\nL=2\n");
    fw::IniFile ini(dir / "s.ini");
    ini.WriteInteger("a", "New", 5);
    EXPECT_EQ(ReadFile(dir / "s.ini"), "[A]\nK=1\nNew=5\n\n[B]\nL=2\n");
    ini.WriteInteger("B", "M", -3);
    EXPECT_EQ(ReadFile(dir / "s.ini"), "[A]\nK=1\nNew=5\n\n[B]\nL=2\nM=-3\n");
}

struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* after; // once the key is set to 7
};
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class IniWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOrAddsOneLineInTheFilesOwnStyle) {
    TempDir dir;
    WriteFile(dir / "s.ini", GetParam().before);
    {
        fw::IniFile ini(dir / "s.ini");
        ini.WriteInteger(GetParam().section, GetParam().key, 7);
    }
    EXPECT_EQ(ReadFile(dir / "s.ini"), GetParam().after);
}

// Without a final line end, "K=1" first has to get its own CRLF, or the result would be "K=1L=7".
// When a section name occurs twice, the write goes to the first one even if only the second has
// the key, because reads look only in the first and would otherwise miss the new value.
INSTANTIATE_TEST_SUITE_P(
    Table, IniWrite,
    testing::Values(WriteCase{"NewKeyInACrLfFile", "[A]\r\nK=1\r\n", "A", "L",
                              "[A]\r\nK=1\r\nL=7\r\n"},
                    WriteCase{"NewKeyInACrLfFileWithoutAFinalLineEnd", "[A]\r\nK=1", "A", "L",
                              "[A]\r\nK=1\r\nL=7\r\n"},
                    WriteCase{"NewSectionInACrLfFile", "[A]\r\nK=1\r\n", "B", "L",
                              "[A]\r\nK=1\r\n[B]\r\nL=7\r\n"},
                    WriteCase{"KeyOfTheFirstOfTwoSectionsOfOneName", "[A]\nK=1\n[A]\nK=2\n", "A",
                              "K", "[A]\nK=7\n[A]\nK=2\n"},
                    WriteCase{"NewKeyGoesToTheFirstOfTwoSections", "[A]\nK=1\n\n[a]\nL=2\n", "A",
                              "L", "[A]\nK=1\nL=7\n\n[a]\nL=2\n"},
                    WriteCase{"KeyInBothSectionsInACrLfFile", "[A]\r\nK=1\r\n[A]\r\nK=2\r\n", "a",
                              "k", "[A]\r\nK=7\r\n[A]\r\nK=2\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, NewSectionGoesAtTheEnd) {
    TempDir dir;
    WriteFile(dir / "s.ini", "[A]\nK=1"); // no final line ending
    fw::IniFile ini(dir / "s.ini");
    ini.WriteInteger("B", "L", 2);
    EXPECT_EQ(ReadFile(dir / "s.ini"), "[A]\nK=1\n[B]\nL=2\n");
    EXPECT_EQ(ini.ReadInteger("B", "L", 0), 2);
}

// A CRLF file cut just before its last LF: what is added goes on a line of its
// own, and the value on the cut line keeps its text.
TEST(IniFile, LoneCarriageReturnAtTheEndEndsTheLastLine) {
    // The lone CR is taken as half of a CRLF, not as part of the value, and gets its LF before
    // anything is added. The new line ends in LF because the line "[A]" does; in the second text
    // "[A]" ends in CRLF, and so do both added lines.
    const std::string newKey = fw::SetIniValue("[A]\nK=1\r", "A", "L", "2");
    EXPECT_EQ(newKey, "[A]\nK=1\r\nL=2\n");
    const std::string newSection = fw::SetIniValue("[A]\r\nK=1\r", "B", "L", "2");
    EXPECT_EQ(newSection, "[A]\r\nK=1\r\n[B]\r\nL=2\r\n");
    for (const std::string& text : {newKey, newSection}) {
        std::string value;
        // The value is compared only when the key was found, as FindIniValue reports success apart
        // from the text it puts in its last argument.
        EXPECT_TRUE(fw::FindIniValue(text, "A", "K", value) && value == "1") << text;
    }
}

struct LineEndCase {
    const char* name;
    const char* before;
    const char* newLineEnd; // the system's
    const char* after;      // with K=1 set in [A]
};
void PrintTo(const LineEndCase& c, std::ostream* os) {
    *os << c.name;
}

class IniLineEnds : public testing::TestWithParam<LineEndCase> {};

// Lines added end as the text's own lines do; a text without any takes the
// system's line end.
TEST_P(IniLineEnds, FollowTheTextOrElseTheSystem) {
    // The system's line end is passed in, so the behaviour of both systems is checked on either
    // one.
    EXPECT_EQ(fw::SetIniValue(GetParam().before, "A", "K", "1", GetParam().newLineEnd),
              GetParam().after);
}

// The system's line end counts only where the text has none: LfTextStaysLf ignores the CRLF passed
// in. "[B]" alone has no line end to copy, so the CRLF passed in closes that line as well as the
// added ones.
INSTANTIATE_TEST_SUITE_P(
    Table, IniLineEnds,
    testing::Values(LineEndCase{"NewTextCrLf", "", "\r\n", "[A]\r\nK=1\r\n"},
                    LineEndCase{"NewTextLf", "", "\n", "[A]\nK=1\n"},
                    LineEndCase{"LfTextStaysLf", "[B]\nL=2\n", "\r\n", "[B]\nL=2\n[A]\nK=1\n"},
                    LineEndCase{"CrLfTextStaysCrLf", "[A]\r\nL=2\r\n", "\n",
                                "[A]\r\nL=2\r\nK=1\r\n"},
                    LineEndCase{"OneLineWithoutItsEnd", "[B]", "\r\n", "[B]\r\n[A]\r\nK=1\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST(IniFile, WhatIsWrittenReadsBack) {
    TempDir dir;
    fw::IniFile ini(dir / "s.ini");
    // The file does not exist before the first write. INT32_MIN is in the list because its
    // magnitude, 2147483648, does not fit a signed 32-bit integer, and the default 12345 is not,
    // so a failed read cannot pass for a good one.
    for (std::int32_t v : {0, 1, -1, 10000, INT32_MIN, INT32_MAX}) {
        ini.WriteInteger("S", "V", v);
        EXPECT_EQ(ini.ReadInteger("S", "V", 12345), v);
    }
}

// If the three bytes of the mark were taken as part of the first line, [A] would not be found and
// a second [A] would be added at the end.
TEST(IniFile, ByteOrderMarkStaysAndTheFirstSectionIsFound) {
    TempDir dir;
    WriteFile(dir / "s.ini", "\xEF\xBB\xBF[A]\nK=1\n");
    fw::IniFile ini(dir / "s.ini");
    ini.WriteInteger("A", "K", 2);
    EXPECT_EQ(ReadFile(dir / "s.ini"), "\xEF\xBB\xBF[A]\nK=2\n");
}

// Counts entries of any kind, hidden names included, so 1 means that nothing but the settings file
// is left.
std::ptrdiff_t Entries(const TempDir& dir) {
    return std::distance(std::filesystem::directory_iterator(dir.Path()),
                         std::filesystem::directory_iterator());
}

#ifndef _WIN32
TEST(IniFile, WriteKeepsPermissionsAndLeavesNoTemporaryFile) {
    TempDir dir;
    WriteFile(dir / "s.ini", "[A]\nK=1\n");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a replacement
    // that did not take over the old mode would show.
    chmod((dir / "s.ini").c_str(), 0640);
    fw::IniFile ini(dir / "s.ini");
    ini.WriteInteger("A", "K", 2);
    EXPECT_EQ(testutil::Mode(dir / "s.ini"), 0640);
    EXPECT_EQ(Entries(dir), 1);
}
#else
// Windows keeps a file's attributes with the file: the new one gets the old one's.
TEST(IniFile, WriteKeepsAttributesAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    WriteFile(path, "[A]\nK=1\n");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    fw::IniFile ini(path);
    ini.WriteInteger("A", "K", 2);
    EXPECT_EQ(ReadFile(path), "[A]\nK=2\n");
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Entries(dir), 1);
}
#endif

#ifndef _WIN32
TEST(IniFile, NewFileGetsTheUsualPermissions) {
    TempDir dir;
    // With this umask a new file asked for with 0666 gets 0666 & ~022 = 0644. The umask belongs to
    // the whole process, so it is put back before the check.
    const mode_t old = umask(022);
    {
        fw::IniFile ini(dir / "s.ini");
        ini.WriteInteger("A", "K", 1);
    }
    umask(old);
    EXPECT_EQ(testutil::Mode(dir / "s.ini"), 0644);
}

TEST(IniFile, LinkStaysALink) {
    TempDir dir;
    WriteFile(dir / "real.ini", "[A]\nK=1\n");
    ASSERT_EQ(symlink((dir / "real.ini").c_str(), (dir / "s.ini").c_str()), 0);
    fw::IniFile ini(dir / "s.ini");
    ini.WriteInteger("A", "K", 2);
    struct stat st {};
    lstat((dir / "s.ini").c_str(), &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(dir / "real.ini"), "[A]\nK=2\n");
}

#endif

TEST(IniFile, MissingFolderRaisesTheError) {
    TempDir dir;
    // Built outside the try block: opening a path in a missing folder must not raise, only the
    // write may.
    fw::IniFile ini(dir / "no/such/s.ini");
    try {
        ini.WriteInteger("A", "K", 1);
        FAIL() << "no error";
    } catch (const fw::EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + (dir / "no/such/s.ini"));
    }
}

// Windows has no folders closed to an administrator, as Wine runs the tests.
#ifndef _WIN32
TEST(IniFile, ReadOnlyFolderRefusesANewFile) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    // Without write permission on the folder no entry can be made in it, neither s.ini nor a
    // temporary file.
    chmod(dir.Path().c_str(), 0555);
    const std::string result = testutil::WithoutPrivileges([&] {
        fw::IniFile ini(path);
        try {
            ini.WriteInteger("A", "K", 1);
        } catch (const fw::EIniFileException& e) {
            return e.Message();
        }
        return std::string("written");
    });
    EXPECT_EQ(result, "Unable to write to " + path);
    EXPECT_FALSE(testutil::Exists(path));
}

TEST(IniFile, ReadOnlyFolderStillTakesAWritableFileInPlace) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    // The new value is much shorter than the old one. Since the folder allows no replacement file,
    // the text is written over the old bytes, and what is left of them past the new end must be
    // cut off.
    WriteFile(path, "; keep me\n[A]\nK=1\nLonger=xxxxxxxxxxxxxxxxxxxx\n");
    chmod(dir.Path().c_str(), 0555);
    const std::string result = testutil::WithoutPrivileges(
        [&] {
            fw::IniFile ini(path);
            try {
                ini.WriteInteger("A", "Longer", 7);
            } catch (const fw::EIniFileException& e) {
                return e.Message();
            }
            return std::string("written");
        },
        {path});
    EXPECT_EQ(result, "written");
    EXPECT_EQ(ReadFile(path), "; keep me\n[A]\nK=1\nLonger=7\n");
}

#endif

// On POSIX a rename over a read-only file needs only write permission on the folder, so the file's
// own mode has to be respected by the write itself.
TEST(IniFile, ReadOnlyFileIsLeftExactlyAsItWas) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    const std::string before = "[A]\r\nK=1\r\n";
    WriteFile(path, before);
    testutil::MakeReadOnly(path);
    const std::string result = testutil::WithoutPrivileges(
        [&] {
            fw::IniFile ini(path);
            try {
                ini.WriteInteger("A", "K", 2);
            } catch (const fw::EIniFileException& e) {
                return e.Message();
            }
            return std::string("written");
        },
        {path, dir.Path().string()});
    EXPECT_EQ(result, "Unable to write to " + path);
    EXPECT_EQ(ReadFile(path), before);
}

#ifndef _WIN32 // modes that take reading away exist only on POSIX
struct RefusedCase {
    const char* name;
    mode_t mode; // of the file, in a folder where its owner may make files
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class IniWriteRefused : public testing::TestWithParam<RefusedCase> {};

// A file the user may not read is never replaced, though the folder would let
// the write through: its content is unknown, and would be lost.
TEST_P(IniWriteRefused, LeavesAFileItMayNotReadOrWriteAsItWas) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    const std::string before = "; mine\r\n[A]\r\nK=1\r\nOther=x\r\n";
    WriteFile(path, before);
    chmod(path.c_str(), GetParam().mode);
    const std::string result = testutil::WithoutPrivileges(
        [&] {
            fw::IniFile ini(path);
            // "unread" can only come from the default, so the first half of the result tells
            // whether the content was readable.
            std::string out = ini.ReadString("A", "K", "unread");
            try {
                ini.WriteInteger("A", "K", 2);
                return out + "|written";
            } catch (const fw::EIniFileException& e) {
                return out + "|" + e.Message();
            }
        },
        {path, dir.Path()});
    // 0400 is the owner's read bit: set in 0444, where K reads as 1, and clear in 0200 and 0000,
    // where the default comes back. The write is refused in all three.
    const bool readable = (GetParam().mode & 0400) != 0;
    EXPECT_EQ(result, std::string(readable ? "1" : "unread") + "|Unable to write to " + path);
    // Reading is given back so that ReadFile can open the file even when the tests do not run as
    // root.
    chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadFile(path), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, IniWriteRefused,
                         testing::Values(RefusedCase{"ReadOnly", 0444},
                                         RefusedCase{"WriteOnly", 0200},
                                         RefusedCase{"NoAccess", 0000}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

} // namespace
