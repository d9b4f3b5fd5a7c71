#pragma once
// A duration edited as an hour wheel and a minute wheel side by side, hours on the
// left, with an optional lowest or highest length that a chosen combination is
// corrected to. The hours and minutes live in the caller's state. Main thread (a view).
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/Interaction.hpp"

namespace dorvane {

struct TimeDurationPicker {
    platform::Binding<int> currentHour;
    platform::Binding<int> currentMinute;
    std::vector<int> hours;
    std::vector<int> minutes;
    std::optional<std::pair<int, int>> minDuration;  // (hour, minute)
    std::optional<std::pair<int, int>> maxDuration;
    platform::Color highlightColor;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;

    // The correction of a chosen duration: the limit it must take, or none when it is within them.
    static std::optional<std::pair<int, int>> correction(int hour, int minute,
                                                         const std::optional<std::pair<int, int>>& minDuration,
                                                         const std::optional<std::pair<int, int>>& maxDuration);
};

}  // namespace dorvane
