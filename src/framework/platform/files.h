#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// What the framework needs of the file system, for the settings file.
//
// Paths name files through any number of symbolic links. Only a regular file
// counts as a file: a pipe, a device, a socket or a folder at the path is a file
// that can be neither read nor written, and no call here may block on one, read
// from one, or replace one. Nothing here raises.
namespace fw::platform {

enum class FileRead { Read, Missing, Refused };

// Reads the whole file at path into out. Missing when nothing is there (a
// dangling link included); Refused when what is there cannot be read, is no
// regular file, or holds more than limit bytes.
FileRead ReadWholeFile(const std::string& path, std::size_t limit, std::string& out);

// True when a file (not a folder) exists at path.
bool FileExists(const std::string& path);

// True when the user may change the file at path (which exists).
bool FileWritable(const std::string& path);

// A change of one file's content, as ReplaceFile carries it out.
struct Replacement {
    std::string_view oldContent; // what the caller read of the file; empty when it was missing
    std::string_view newContent;
    // A byte the file's readers ignore however often it is repeated at the end of
    // either content.
    char filler = '\n';
};

// Puts newContent in place of the file at path, or makes it. False when that
// could not be done; the file then reads as it did.
//
// Links: the write goes to the file at the end of the chain of links, which
// stay links; a relative link is taken from its own folder; a dangling link gets
// its file made (where that folder allows); a loop of links is refused.
//
// Wherever the folder takes a new file, the content goes into a new file beside
// the old one (".<name>.XXXXXX", six letters or digits), which is made durable
// and then renamed over it: the file is the old one or the new one at every
// moment, whatever ends the program. The new file keeps the old one's
// permissions; a made file gets the usual ones. Such files of the same name left
// behind by a writer that was killed are removed first; never one that its
// writer still has open.
//
// Where the folder takes no new file, an existing file the user may write is
// rewritten in place instead, in steps that each leave it reading as the old
// content or the new: (1) a longer content first lengthens the file with filler;
// (2) one write puts the new content from the first byte that differs, followed
// by filler up to the old length when it is shorter; (3) the file is cut to its
// new length and made durable. A process ended between any two system calls thus
// leaves the old content or the new, perhaps followed by filler. A file that no
// longer holds oldContent is left alone (false), since a rewrite in place over
// what someone else wrote would mix the two.
bool ReplaceFile(const std::string& path, const Replacement& change);

// Runs change, which reads the file at path and replaces it, while holding the
// lock that every writer of this program takes for its change of that file: a
// second writer waits until the first has read, replaced and let go, so that no
// change is made from a read older than another's replacement. The lock ends with
// the process that holds it, however that ends. On Linux it is a lock on the
// file's folder (reached as ReplaceFile reaches it), so that it holds across
// replacements of the file and needs no file of its own; on Windows a named mutex
// of the file's full path. Where no lock can be had (a folder that is not there),
// change runs without one: it then fails on its own. Returns what change returns.
bool ChangeFileLocked(const std::string& path, const std::function<bool()>& change);

// How the lines of a new text file end on this system: "\r\n" on Windows, whose
// older editors show a file of bare "\n" as one line, "\n" elsewhere.
std::string_view NewTextLineEnd();

// Makes the replacements of the file at path durable on disk.
void FlushFile(const std::string& path);

// For tests: probe is called with a call's name just before each call this
// layer makes to the system, so that a test can end the process at any of them
// and look at what is left. nullptr: none.
void SetSystemCallProbe(void (*probe)(const char* call));

} // namespace fw::platform
