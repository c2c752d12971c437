#include "framework/core/loop.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace fw {

Micros SteadyClock::Now() const {
    using namespace std::chrono;
    return static_cast<Micros>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

MessageLoop::MessageLoop(Clock& clock) : clock_(clock) {}

void MessageLoop::Post(Task message) {
    queue_.push_back(std::move(message));
}

void MessageLoop::Guard(const Task& task) {
    try {
        task();
    } catch (...) {
        if (onError_) onError_(std::current_exception());
    }
}

void MessageLoop::DeliverPosted() {
    // Messages posted while these run wait for the next pass, after this one's paint.
    std::deque<Task> batch;
    batch.swap(queue_);
    while (!batch.empty() && !terminated_) {
        Task task = std::move(batch.front());
        batch.pop_front();
        Guard(task);
    }
}

void MessageLoop::Paint() {
    if (paint_) Guard(paint_);
}

std::optional<Micros> MessageLoop::NextDue() const {
    if (timers_.empty()) return std::nullopt;
    Micros best = timers_.front().due;
    for (const auto& e : timers_)
        best = std::min(best, e.due);
    return best;
}

void MessageLoop::Schedule(LoopTimer& t, Micros due) {
    for (auto& e : timers_) {
        if (e.timer == &t) {
            e.due = due;
            return;
        }
    }
    timers_.push_back({&t, due});
}

void MessageLoop::Unschedule(LoopTimer& t) {
    std::erase_if(timers_, [&](const Entry& e) { return e.timer == &t; });
}

bool MessageLoop::DeliverDueTick() {
    const Micros now = Now();
    Entry* due = nullptr;
    for (auto& e : timers_) {
        if (e.due <= now && (!due || e.due < due->due)) due = &e;
    }
    if (!due) return false;
    LoopTimer* timer = due->timer;
    // The next tick is one interval after this one was due; a timer that has
    // fallen further behind than that ticks once more now instead of in a burst.
    Micros next = due->due + timer->IntervalMicros();
    if (next <= now) next = now;
    due->due = next;
    Guard([timer] { timer->Tick(); });
    return true;
}

bool MessageLoop::ProcessPending() {
    DeliverPosted();
    if (terminated_) return false;
    Paint();
    if (terminated_) return false;
    const bool ticked = DeliverDueTick();
    if (ticked && !terminated_) Paint();
    return ticked;
}

void MessageLoop::Run() {
    while (!terminated_) {
        const auto due = NextDue();
        const bool busy = HasPosted() || (due && *due <= Now());
        if (busy) {
            if (wait_) wait_(Now()); // collect outside input without blocking
        } else if (wait_) {
            wait_(due);
        } else if (!due || !clock_.JumpTo(*due)) {
            // Without a waiter only simulated time moves on, straight to the next
            // tick; with no tick to come, nothing can ever happen again.
            break;
        }
        ProcessPending();
    }
}

void MessageLoop::Advance(std::uint64_t ms) {
    const Micros target = Now() + ms * 1000;
    if (!clock_.JumpTo(Now())) throw std::logic_error("Advance needs a simulated clock");
    for (;;) {
        while (!terminated_ && ProcessPending()) {
        }
        if (terminated_) return;
        const auto due = NextDue();
        if (!due || *due > target) break;
        clock_.JumpTo(*due);
    }
    clock_.JumpTo(target);
    if (!terminated_) ProcessPending();
}

} // namespace fw
