#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class Application;

// Something a form is built from. The owner frees what it owns, newest first.
class Component {
public:
    Component(Application& app, Component* owner, std::string name = {});
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Application& App() const { return app_; }
    const std::string& Name() const { return name_; }

    // Creates a component owned by this one.
    template <class T, class... Args> T* Make(Args&&... args) {
        auto c = std::make_unique<T>(app_, this, std::forward<Args>(args)...);
        T* raw = c.get();
        owned_.push_back(std::move(c));
        return raw;
    }

private:
    Application& app_;
    std::string name_;
    std::vector<std::unique_ptr<Component>> owned_;
};

// What most events hand their handler: the component they happened to.
using NotifyEvent = std::function<void(Component* Sender)>;

} // namespace fw
