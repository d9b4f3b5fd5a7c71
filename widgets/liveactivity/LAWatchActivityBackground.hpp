#pragma once
// The gradient behind the activities' watch layouts, by focus type: pomodoro
// #643131 → #1B1B1B, countdown #46315B → #1B1B1B, add-time #1F447C → #111D2E, from
// the unit point (0, -0.5) to (0.75, 1). Fills whatever it is placed behind. A
// plain value; any thread.
#include "platform/ui/View.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

struct LAWatchActivityBackground {
    FocusType focusType;
    platform::View view() const;
};

}  // namespace dorvane
