#pragma once

#include "framework/files/args.h"

// How the program's command line and its own path reach it on this platform.
namespace fw::platform {

// The program's arguments, as the system hands them over (argc and argv are
// those of main; a platform may read its command line elsewhere), and its full
// path as the system reports it.
Arguments ProgramArguments(int argc, const char* const* argv);

} // namespace fw::platform
