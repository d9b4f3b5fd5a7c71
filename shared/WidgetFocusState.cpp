/*
 * Implements the widget focus state. The public constructor stamps now and derives relativeDate
 * and progressStartDate from state, timeSpent and goal. decode rebuilds a stored state through a
 * private constructor that keeps the stored dates as they are. Raw state integers are
 * range-checked during decode, and stateDescription maps the state and pause flag to localised
 * keys.
 */
#include "shared/WidgetFocusState.hpp"

#include "shared/Localization.hpp"

namespace dorvane {

using platform::Date;

std::optional<WidgetFocusState::State> WidgetFocusState::stateFromRawValue(std::int64_t rawValue) {
    // Only 0 through 4 name a State; anything else, such as 5 or -1, becomes none, which decode
    // reports as corrupt data.
    if (rawValue < 0 || rawValue > 4) return std::nullopt;
    return static_cast<State>(rawValue);
}

WidgetFocusState::WidgetFocusState(std::optional<WidgetTag> tag, FocusType focusType, State state, bool isPaused,
                                   double timeSpent, double goal)
    : tag(std::move(tag)),
      focusType(focusType),
      state(state),
      isPaused(isPaused),
      timeSpent(timeSpent),
      goal(goal),
      now(Date::now()) {
    // now was set from Date::now() in the initialiser list, so every derived date shares one
    // instant.
    Date current = now;
    switch (state) {
        case State::notStarted:
            relativeDate = current;
            progressStartDate = relativeDate;
            break;
        case State::pomodoro:
        case State::countdown:
            // Within the goal the timer counts from now; past it (or with numbers
            // that do not compare) it counts from the session's start.
            relativeDate = timeSpent <= goal ? current : current - timeSpent;
            progressStartDate = current - timeSpent;
            break;
        case State::addtime:
        case State::breaking:
            // Count-up and break states time from the start of the current stretch.
            relativeDate = current - timeSpent;
            progressStartDate = current - timeSpent;
            break;
    }
}

WidgetFocusState::WidgetFocusState(std::optional<WidgetTag> tag, FocusType focusType, State state, bool isPaused,
                                   double timeSpent, double goal, Date relativeDate, Date now,
                                   Date progressStartDate)
    : tag(std::move(tag)),
      focusType(focusType),
      state(state),
      isPaused(isPaused),
      timeSpent(timeSpent),
      goal(goal),
      relativeDate(relativeDate),
      now(now),
      progressStartDate(progressStartDate) {}

const std::shared_ptr<WidgetFocusState>& WidgetFocusState::default_() {
    // Built once, on the first call, with no tag, the add-time type, and zero time and goal.
    static const std::shared_ptr<WidgetFocusState> instance =
        std::make_shared<WidgetFocusState>(std::nullopt, FocusType::addTime(), State::notStarted, false, 0, 0);
    return instance;
}

std::optional<std::string> WidgetFocusState::stateDescription() const {
    // Pause is checked first, so a paused break reads as paused rather than as a break.
    if (isPaused) return localized("Focus.Paused");
    switch (state) {
        case State::notStarted: return std::nullopt;
        case State::pomodoro:
        case State::addtime:
        case State::countdown: return localized("Focus.Focus");
        case State::breaking: return localized("Focus.Break");
    }
    // Reached only for a value outside the enum's five cases.
    return std::nullopt;
}

void WidgetFocusState::encode(platform::KeyedEncoder& encoder) const {
    encoder.encodeIfPresent("tag", tag);
    encoder.encode("focusType", focusType);
    // The state is written as its integer value, so decode can check it with stateFromRawValue.
    encoder.encode<std::int64_t>("state", static_cast<int>(state));
    encoder.encode("isPaused", isPaused);
    encoder.encode("timeSpent", timeSpent);
    encoder.encode("goal", goal);
    encoder.encode("relativeDate", relativeDate);
    encoder.encode("now", now);
    encoder.encode("progressStartDate", progressStartDate);
}

WidgetFocusState WidgetFocusState::decode(const platform::KeyedDecoder& decoder) {
    auto tag = decoder.decodeIfPresent<WidgetTag>("tag");
    auto focusType = decoder.decode<FocusType>("focusType");
    auto rawState = decoder.decode<std::int64_t>("state");
    auto state = stateFromRawValue(rawState);
    // The error path is the coding path plus ".state", or just "state" at the top level.
    if (!state)
        throw platform::DecodingError(platform::DecodingError::Kind::dataCorrupted,
                                      decoder.codingPath().empty() ? "state" : decoder.codingPath() + ".state",
                                      "no focus state for raw value " + std::to_string(rawState));
    auto isPaused = decoder.decode<bool>("isPaused");
    auto timeSpent = decoder.decode<double>("timeSpent");
    auto goal = decoder.decode<double>("goal");
    auto relativeDate = decoder.decode<Date>("relativeDate");
    auto now = decoder.decode<Date>("now");
    auto progressStartDate = decoder.decode<Date>("progressStartDate");
    return WidgetFocusState(std::move(tag), focusType, *state, isPaused, timeSpent, goal, relativeDate, now,
                            progressStartDate);
}

}  // namespace dorvane
