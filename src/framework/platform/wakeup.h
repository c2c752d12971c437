#pragma once

#include "framework/core/clock.h"

// A wake-up at a precise moment of the steady clock (SteadyClock), finer than the
// milliseconds of most toolkits' timers: a timer may tick every millisecond.
namespace fw::platform {

class PreciseWakeup {
public:
    PreciseWakeup();
    ~PreciseWakeup();
    PreciseWakeup(const PreciseWakeup&) = delete;
    PreciseWakeup& operator=(const PreciseWakeup&) = delete;

    // A descriptor that becomes readable at the moment, or -1 when the platform
    // has no such thing.
    int Descriptor() const { return fd_; }
    // Arms it for the moment, replacing any moment armed before; a wake-up
    // that came and is still on the descriptor is taken off with it.
    void At(Micros moment);
    // Takes the wake-up off the descriptor once it has come.
    void Acknowledge();
    // Nothing will wake: disarmed, and any wake-up that came taken off.
    void Cancel();

private:
    int fd_ = -1;
    bool armed_ = false; // since the last Acknowledge or Cancel
};

} // namespace fw::platform
