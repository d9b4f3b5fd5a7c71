#pragma once
// The three goal editors shown in a sheet by the tab detail view: the daily
// screen-time limit, the daily pickup limit and the sleep-time goal. Each loads
// the stored goal when it comes on screen, and Set stores the chosen one on the
// watch, sends it to the phone (when reachable) and closes the sheet. Main thread.
#include <utility>

#include "platform/ui/Interaction.hpp"

namespace dorvane {

// Load of a duration editor: whole hours, and the remaining whole minutes rounded
// down to the editor's step (in seconds).
std::pair<int, int> loadDurationGoal(double goalSeconds, int stepSeconds);

struct ScreenTimeGoalConfigView {
    int hours = 0;  // initial values, replaced by Load
    int minutes = 5;
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

struct SleepTimeGoalConfigView {
    int hours = 0;
    int minutes = 5;
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

struct PickupGoalConfigView {
    int goal = 0;
    int selectedPicker = 0;
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

}  // namespace dorvane
