#include "framework/platform/wakeup.h"

#include <cstdint>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace fw::platform {

namespace {

#if defined(__linux__) && defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
// The kernel's struct sched_attr, which the C library of the day does not declare.
struct SchedAttr {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime, deadline, period;
    std::uint32_t utilMin, utilMax;
};

// Being woken at the moment is not enough when every processor is busy: the
// woken thread may wait for others' slices of time to run out. Linux (6.12 on)
// lets an ordinary thread ask for short slices instead, which puts it first when
// it wakes, without giving it more time overall. Only an ordinary thread's slice
// is changed, its niceness kept; kernels that know no such request ignore it.
void AskForShortSlices() {
    constexpr std::uint64_t kSliceNs = 300'000; // about what a tick of work takes
    SchedAttr attr{};
    if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0 || attr.policy != 0) return;
    attr.size = sizeof attr;
    attr.runtime = kSliceNs;
    (void)syscall(SYS_sched_setattr, 0, &attr, 0);
}
#else
void AskForShortSlices() {}
#endif

} // namespace

// The steady clock is the monotonic clock, so a moment of it can be handed to
// the kernel as it is.
PreciseWakeup::PreciseWakeup() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    AskForShortSlices();
}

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
    // Setting the time also sets the count of expirations back to none: the
    // descriptor is no longer readable.
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &at, nullptr);
    armed_ = true;
}

void PreciseWakeup::Acknowledge() {
    std::uint64_t expirations = 0;
    if (fd_ >= 0) (void)!read(fd_, &expirations, sizeof expirations);
    armed_ = false;
}

void PreciseWakeup::Cancel() {
    if (fd_ < 0 || !armed_) return;
    const itimerspec never{};
    timerfd_settime(fd_, 0, &never, nullptr);
    armed_ = false;
}

} // namespace fw::platform
