#pragma once

#include "framework/forms/form.h"

#include <cstdint>

namespace fw {
class Application;
class Image;
} // namespace fw

// The preview: two small pictures inside a window of the host that asked for
// it, of that window's size whenever the host resizes it, taking none of the
// host's input and ending with that window. A handle naming no window ends it at
// once; without a handle it is a window of its own.
class TPrev : public fw::Form {
public:
    explicit TPrev(fw::Application& app);

    fw::Image* Image1; // the small band photograph
    fw::Image* Image2; // the small band logo

    void FormCreate(fw::Component* Sender);
    void PreviewWndProc(fw::Message& Message);

    std::uint32_t HostWindow = 0;
    fw::Rect HostRect;
};

extern TPrev* Prev;
