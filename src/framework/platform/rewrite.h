#pragma once

#include "framework/platform/files.h"

#include <cstddef>
#include <string_view>

// The steps of an in-place rewrite (files.h), the same on every system: only
// how a file is written, cut and flushed differs.
namespace fw::platform {

class RewritableFile {
public:
    virtual bool WriteAt(std::string_view data, std::size_t at) = 0;
    virtual bool CutAt(std::size_t size) = 0;
    virtual bool Flush() = 0;

protected:
    ~RewritableFile() = default;
};

// Steps (1) to (3) of an in-place rewrite of a file that holds change.oldContent;
// a failure puts the old content back.
bool RewriteSteps(RewritableFile& file, const Replacement& change);

} // namespace fw::platform
