#pragma once

#include "framework/core/clock.h"
#include "framework/core/component.h"
#include "framework/core/loop.h"

#include <cstdint>
#include <functional>

namespace fw {

// A timer of the message loop. The interval is an unsigned count of
// milliseconds; 0 means the timer never ticks. It runs while it is enabled, has
// an interval and has a handler; any change of these starts it afresh.
class Timer : public Component, public LoopTimer {
public:
    Timer(Application& app, Component* owner, std::string name = {});
    ~Timer() override;

    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t ms);
    void SetEnabled(bool on);
    void SetOnTimer(std::function<void()> handler);
    const std::function<void()>& OnTimer() const { return onTimer_; }

    Micros IntervalMicros() const override { return Micros{interval_} * 1000; }
    // Called by the loop when the timer is due.
    void Tick() override;

private:
    void Update();

    MessageLoop& loop_;
    std::uint32_t interval_ = 1000;
    bool enabled_ = true;
    std::function<void()> onTimer_;
};

} // namespace fw
