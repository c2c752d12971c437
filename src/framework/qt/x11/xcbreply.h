#pragma once

#include <cstdlib>
#include <memory>

namespace fw::qt::x11 {

// xcb hands out its replies and errors in memory the caller frees.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

} // namespace fw::qt::x11
