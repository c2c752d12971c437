#pragma once

#include "framework/core/geometry.h"

#include <memory>
#include <vector>

namespace fw {

class Form;
class CoverForm;

// What a window over `shown` leaves uncovered of the monitors (all in screen
// pixels): of each monitor, the part outside that window, as one rectangle for a
// monitor beside it and up to four bands around it for one that holds it; no
// rectangle twice, and nothing of a monitor that window covers whole.
std::vector<Rect> UncoveredAreas(const Rect& shown, const std::vector<Rect>& monitors);

// Plain windows in a full-screen form's colour over what the form leaves of the
// monitors. They take the keys and the pointer as the form does and hand them
// to it: a key, a close request, and the pointer's moves in the form's own
// client coordinates, as if the form reached over every monitor.
class MonitorCovers {
public:
    explicit MonitorCovers(Form& owner);
    ~MonitorCovers();
    MonitorCovers(const MonitorCovers&) = delete;
    MonitorCovers& operator=(const MonitorCovers&) = delete;

    // Covers the monitors around the form's window at `shown`.
    void Start(const Rect& shown);
    // Asks the platform for the monitors again: a cover comes for each new area
    // and goes with each area that is no more.
    void Update();
    // Every cover goes.
    void Stop();
    // The areas covered now, in screen pixels.
    std::vector<Rect> Covered() const;

private:
    Form& owner_;
    Rect shown_;
    bool started_ = false;
    // A cover no longer needed is hidden, not destroyed, and serves the next
    // area: messages of its window may still wait in the loop.
    std::vector<std::unique_ptr<CoverForm>> covers_;
};

} // namespace fw
