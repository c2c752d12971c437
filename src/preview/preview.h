#pragma once

#include "../framework/form.h"

#include <cstdint>

namespace fw {
class Application;
}

// The preview: two small pictures inside a window of the host that asked for it.
class TPrev : public fw::Form {
public:
    explicit TPrev(fw::Application& app);

    void FormCreate(fw::Component* Sender);

    std::uint64_t HostWindow = 0;
    fw::Rect HostRect;
};

extern TPrev* Prev;
