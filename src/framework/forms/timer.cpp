/*
 * Every setter ends in Update, which takes the timer off the loop and, if it may run, schedules it
 * a full interval from now.
 */
#include "framework/forms/timer.h"

#include "framework/core/loop.h"
#include "framework/forms/application.h"

namespace fw {

Timer::Timer(Application& app, Component* owner, std::string name)
    : Component(app, owner, std::move(name)), loop_(app.Loop()) {}

Timer::~Timer() {
    // Schedule handed the loop a reference to this object, so it is withdrawn before the object
    // goes.
    loop_.Unschedule(*this);
}

void Timer::SetInterval(std::uint32_t ms) {
    interval_ = ms;
    Update();
}

void Timer::SetEnabled(bool on) {
    enabled_ = on;
    Update();
}

void Timer::SetOnTimer(std::function<void()> handler) {
    onTimer_ = std::move(handler);
    Update();
}

void Timer::Update() {
    loop_.Unschedule(*this);
    if (enabled_ && interval_ != 0 && onTimer_)
        loop_.Schedule(*this, loop_.Now() + IntervalMicros());
}

void Timer::Tick() {
    if (onTimer_) onTimer_();
}

} // namespace fw
