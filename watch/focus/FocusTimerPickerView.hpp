#pragma once
// The choice of a focus mode for the tag being set up: pomodoro on top, count-up
// and countdown below. Pomodoro and countdown put the mode's parameters (the tag's
// own when it already has that mode, else the defaults) into the focus context and
// push their set-up; count-up has nothing to set up and pushes the running screen
// at once, sending the tag's new mode to the phone first when opened with syncing.
// Main thread (a view).
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Interaction.hpp"
#include "watch/focus/FocusContext.hpp"

namespace dorvane {

struct FocusTimerPickerView {
    std::shared_ptr<FocusContext> focusContext;
    std::string tagID;
    std::optional<FocusType> focusType;  // the tag's current mode; none from the tag picker
    bool syncConfiguration = false;
    bool showCustomBackButton = false;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;

    // The height of the three buttons' icons in a space `height` points high.
    static double buttonHeight(double height);

    struct TimerButton {
        AbstractFocusType focusType;
        platform::Size buttonSize;
        std::function<void()> action;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
};

}  // namespace dorvane
