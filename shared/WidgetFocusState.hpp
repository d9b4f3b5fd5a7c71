#pragma once
// The focus session running on the phone as widgets and controls show it, with
// three reference dates from which a widget draws live timers without reloading.
// Instances carry no lock; WidgetFocusState::default_() is created once per process.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"
#include "shared/WidgetTag.hpp"

namespace dorvane {

class WidgetFocusState {
public:
    enum class State : int { notStarted = 0, pomodoro = 1, addtime = 2, countdown = 3, breaking = 4 };
    static std::optional<State> stateFromRawValue(std::int64_t rawValue);

    // Takes the current time for now, relativeDate and progressStartDate.
    WidgetFocusState(std::optional<WidgetTag> tag, FocusType focusType, State state, bool isPaused, double timeSpent,
                     double goal);
    virtual ~WidgetFocusState() = default;

    // The shared "nothing runs" state ("default" in the stored vocabulary), made on first use.
    static const std::shared_ptr<WidgetFocusState>& default_();

    // "Focus.Paused" when paused; otherwise "Focus.Focus" while a session runs,
    // "Focus.Break" during a break, no text when nothing runs.
    virtual std::optional<std::string> stateDescription() const;

    void encode(platform::KeyedEncoder& encoder) const;
    static WidgetFocusState decode(const platform::KeyedDecoder& decoder);

    std::optional<WidgetTag> tag;
    FocusType focusType;
    State state;
    bool isPaused;
    double timeSpent;  // seconds spent in the current session or break
    double goal;       // planned length of the current session or break, seconds
    platform::Date relativeDate;
    platform::Date now;
    platform::Date progressStartDate;

private:
    WidgetFocusState(std::optional<WidgetTag> tag, FocusType focusType, State state, bool isPaused, double timeSpent,
                     double goal, platform::Date relativeDate, platform::Date now, platform::Date progressStartDate);
};

}  // namespace dorvane
