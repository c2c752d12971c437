#pragma once

#include "framework/forms/backend.h"
#include "framework/forms/errorbox.h"

#include <memory>

namespace fw {

// The backend this build was made for (the build chooses one): the windows,
// input, text and message boxes of the platform. Made once per process, before
// anything else of the framework; it sees the program's name, never its
// arguments.
std::unique_ptr<Backend> CreatePlatformBackend(const char* programName);

// A modal message box with an OK button and the error icon.
std::unique_ptr<ErrorBox> CreatePlatformErrorBox();

} // namespace fw
