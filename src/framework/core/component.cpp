#include "framework/core/component.h"

namespace fw {

// The owner is who made this component (Make) and frees it; nothing asks for it afterwards.
Component::Component(Application& app, Component* /*owner*/, std::string name)
    : app_(app), name_(std::move(name)) {}

Component::~Component() {
    while (!owned_.empty())
        owned_.pop_back();
}

} // namespace fw
