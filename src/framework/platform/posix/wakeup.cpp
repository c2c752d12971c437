#include "framework/platform/wakeup.h"

#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace fw::platform {

// The steady clock is the monotonic clock, so a moment of it can be handed to
// the kernel as it is.
PreciseWakeup::PreciseWakeup() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}

PreciseWakeup::~PreciseWakeup() {
    if (fd_ >= 0) close(fd_);
}

void PreciseWakeup::At(Micros moment) {
    if (fd_ < 0) return;
    itimerspec at{};
    at.it_value.tv_sec = static_cast<time_t>(moment / 1'000'000);
    at.it_value.tv_nsec = static_cast<long>(moment % 1'000'000) * 1000;
    // A moment of 0 would disarm the timer instead of firing it at once.
    if (moment == 0) at.it_value.tv_nsec = 1;
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &at, nullptr);
}

void PreciseWakeup::Acknowledge() {
    std::uint64_t expirations = 0;
    if (fd_ >= 0) (void)!read(fd_, &expirations, sizeof expirations);
}

} // namespace fw::platform
