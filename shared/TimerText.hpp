#pragma once
// The timer texts of the lock-screen widgets (phone build only), with the fixed
// text that stands in for the live timer where iOS 16.0 draws it wrongly on
// iPhones and where the screen is dimmed. Stateless; any thread.
#ifndef DORVANE_WATCH
#include <cstdint>
#include <optional>

#include "platform/foundation/Date.hpp"
#include "platform/ui/Text.hpp"

namespace dorvane::TimerText {

// True on iOS 16.0.x on a device that is not an iPad.
bool needsFixTimer();
bool needsFixTimer(bool isLuminanceReduced);

// The live timer of reference, or, where the fix is needed, the fixed text
// "H:MM:SS" of the time since reference (second replacing the seconds when given).
platform::Text fixTimer(platform::Date reference, std::optional<std::int64_t> second, bool isLuminanceReduced);

// A timer-interval text: a running count-up shows the elapsed duration, a running
// countdown the time left to goal, a paused one a frozen value. A range whose
// bounds would come out reversed (a paused countdown past its goal, a negative
// goal) collapses onto its upper bound instead.
platform::Text interval(platform::Date now, std::optional<double> goal, double duration, bool isPaused);

}  // namespace dorvane::TimerText
#endif
