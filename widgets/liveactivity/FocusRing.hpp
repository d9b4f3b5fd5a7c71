#pragma once
// The progress ring of the focus activity's badge and watch button. Live while the
// session runs within its goal: driven by the interval from the state's date minus
// the current session to that plus the goal, so a redraw without a new state agrees
// with the count-downs; counting down (remaining share) for a countdown session and
// a pomodoro break, up for a pomodoro focus phase. Fixed otherwise, at the same
// share of the goal (never below 0); a goal that is not positive draws as ended.
// Any thread.
#include "platform/graphics/Color.hpp"
#include "platform/ui/View.hpp"
#include "shared/LiveActivityAttributes.hpp"

namespace dorvane::focusring {

bool isLive(const LAFocusActivityAttributes::ContentState& state);
// The share the ring shows at `now` (0…1).
double fraction(const LAFocusActivityAttributes::ContentState& state, platform::Date now);
// The circular progress view, tinted.
platform::View ring(const LAFocusActivityAttributes::ContentState& state, const platform::Color& tint);

}  // namespace dorvane::focusring
