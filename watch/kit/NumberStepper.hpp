#pragma once
// A whole number edited in steps within bounds, with a minus and a plus button or
// the Digital Crown; the number lives in the caller's state. Main thread (a view).
#include "platform/ui/Interaction.hpp"

namespace dorvane {

struct NumberStepper {
    platform::Binding<int> value;
    int step = 1;  // REQUIRES: positive
    int minValue = 0;
    int maxValue = 0;
    platform::Color highlightColor;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;

    // The crown's value handed to the number: outside the bounds (or not a number)
    // nothing; else the nearest multiple of the step, halves away from zero.
    static std::optional<int> crownNumber(double crownValue, int step, int minValue, int maxValue);
};

}  // namespace dorvane
