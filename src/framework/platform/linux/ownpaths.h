#pragma once

#include <string>

// How the file layer follows a path on Linux: only through what the user it runs
// as (the effective user) could have put there, or root.
//
// Root runs the dialog with another user's HOME (sudo, su) as readily as anyone:
// a link that user made in their own folders must not send root's writes into a
// folder only root may write, and root must not make folders or files among that
// user's own. So every folder entered and every link followed on the way must
// belong to the effective user or to root, and something is made (a folder, a
// file) only in a folder of the effective user. Names are looked up one at a time
// below descriptors of folders already checked, so nothing can be swapped in
// between a check and its use.
namespace fw::platform {

// Called before each system call, for the tests' probe (files.cpp).
void Probe(const char* call);

// An open file descriptor, closed with the object.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release();

private:
    int fd_ = -1;
};

enum class Reach {
    Reached,
    Missing, // a folder on the way is not there
    Refused, // the rules forbid the way, or the system does
};

// The file a path names, at the end of its chain of links: its folder, open as a
// place to look names up in, and its name there. The file itself need not exist.
// A path that is not absolute is refused: it would depend on where the program
// happens to be started.
struct FilePlace {
    Descriptor folder;
    std::string name;
};
Reach LocateFile(const std::string& path, FilePlace& place);

enum class MissingFolders {
    Refuse,
    Make,       // in folders of the effective user only
    StopAtThem, // the deepest folder that is there is the answer
};
// The folder a path names, open as a place to look names up in.
Reach LocateFolder(const std::string& path, MissingFolders missing, Descriptor& folder);

// True when the folder belongs to the effective user, who may make things in it.
bool OwnFolder(int folder);

} // namespace fw::platform
