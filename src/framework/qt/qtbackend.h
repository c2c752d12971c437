#pragma once

#include "framework/backend.h"
#include "framework/errorbox.h"

#include <memory>

namespace fw::qt {

// The Linux backend: Qt 6 windows on X11 (or on Qt's offscreen platform when
// there is no display). Made once per process, before anything else of the
// framework. Qt sees only the program's name, never its arguments.
std::unique_ptr<Backend> CreateBackend(const char* programName);

// A modal message box with an OK button and the error icon.
std::unique_ptr<ErrorBox> CreateErrorBox();

} // namespace fw::qt
