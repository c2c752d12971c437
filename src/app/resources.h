#pragma once

#include "framework/files/resources.h"

#include <span>

// The artwork and layouts carried inside the program, made at build time.
std::span<const fw::ResourceEntry> EmbeddedResources();
