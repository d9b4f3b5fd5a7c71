#pragma once
// The set-up of a countdown: its length in hours and minutes on two wheels, loaded
// from the focus context's countdown when the screen appears. Start writes the
// countdown into the context, sends it to the phone as the tag's mode when opened
// with syncing, donates the start to Siri and pushes the running screen. Main
// thread (a view).
#include <memory>
#include <utility>

#include "platform/ui/Interaction.hpp"
#include "watch/focus/FocusContext.hpp"

namespace dorvane {

struct CountdownConfigView {
    std::shared_ptr<FocusContext> focusContext;
    bool syncConfiguration = false;
    int hours = 0;  // initial values, replaced by the load when the context holds a countdown
    int minutes = 5;
    bool startFocusing = false;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;

    // Hours and minutes (rounded down to five) of a countdown; none for another mode.
    static std::optional<std::pair<int, int>> load(const FocusType& focusType);
};

}  // namespace dorvane
