#pragma once

#include "framework/core/clock.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace fw {

// What the loop ticks: the forms' timers, which sit above it.
class LoopTimer {
public:
    // How long after a tick was due the next one is.
    virtual Micros IntervalMicros() const = 0;
    virtual void Tick() = 0;

protected:
    ~LoopTimer() = default;
};

// The one message loop of the program. Each pass delivers every queued input
// message, then runs the paint work, then at most one due timer tick, so that
// handlers never overlap and paint always comes before the next tick.
class MessageLoop {
public:
    using Task = std::function<void()>;

    explicit MessageLoop(Clock& clock);

    Clock& GetClock() const { return clock_; }
    Micros Now() const { return clock_.Now(); }

    // Input and other messages, delivered in the order posted.
    void Post(Task message);
    bool HasPosted() const { return !queue_.empty(); }

    // Called once a pass after the input: repaints and presents what changed.
    void SetPaintHandler(Task paint) { paint_ = std::move(paint); }
    // Called with any exception a message or a tick lets escape; the loop goes on.
    void SetExceptionHandler(std::function<void(std::exception_ptr)> h) { onError_ = std::move(h); }
    // Waits for outside events until the deadline (none: until one arrives) and
    // posts them. The real backend blocks here; without one the loop never waits.
    void SetWaiter(std::function<void(std::optional<Micros> deadline)> w) { wait_ = std::move(w); }

    // Runs passes until Terminate.
    void Run();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // One pass: input, paint, at most one due tick. True when a tick was delivered.
    bool ProcessPending();

    // Moves a manual clock forward by ms milliseconds, delivering in order every
    // message and tick that time brings, each tick at its exact due time.
    void Advance(std::uint64_t ms);

    std::optional<Micros> NextDue() const;

    // Timers register here while they are running.
    void Schedule(LoopTimer& t, Micros due);
    void Unschedule(LoopTimer& t);

private:
    void DeliverPosted();
    void Paint();
    bool DeliverDueTick();
    void Guard(const Task& task);

    struct Entry {
        LoopTimer* timer;
        Micros due;
    };

    Clock& clock_;
    std::deque<Task> queue_;
    std::vector<Entry> timers_; // in the order they were started
    Task paint_;
    std::function<void(std::exception_ptr)> onError_;
    std::function<void(std::optional<Micros>)> wait_;
    bool terminated_ = false;
};

} // namespace fw
