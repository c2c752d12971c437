#include "framework/core/component.h"

namespace fw {

Component::Component(Application& app, Component* owner, std::string name)
    : app_(app), owner_(owner), name_(std::move(name)) {}

Component::~Component() {
    while (!owned_.empty())
        owned_.pop_back();
}

} // namespace fw
