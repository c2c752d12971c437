#pragma once

#include <cstdint>

namespace fw {

// Microseconds on a clock that never goes backwards.
using Micros = std::uint64_t;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Micros Now() const = 0;
    // Moves the clock to a later time at once, where the clock can: only a
    // simulated one can, and says so.
    virtual bool JumpTo(Micros /*later*/) { return false; }
};

// The real clock the program runs on.
class SteadyClock final : public Clock {
public:
    Micros Now() const override;
};

// A clock that stands still until told to move; tests run the message loop on it.
class ManualClock final : public Clock {
public:
    Micros Now() const override { return now_; }
    void Set(Micros now) { now_ = now; }
    bool JumpTo(Micros later) override {
        if (later > now_) now_ = later;
        return true;
    }

private:
    Micros now_ = 0;
};

} // namespace fw
