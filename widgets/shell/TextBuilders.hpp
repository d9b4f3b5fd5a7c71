#pragma once
// The figure lines that views compose themselves: a duration in hours and
// minutes, a count with "times", running count-down and count-up timers, and a
// 12-hour clock time. A negative or non-finite duration reads as 0 everywhere.
// Pure functions; any thread.
#include <cstdint>

#include "platform/foundation/Date.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/ui/Text.hpp"

namespace dorvane {

// "1h30m" in two fonts: hours only from one hour on, minutes always ("0m");
// capital unit letters when `uppercased`. Truncated, never rounded.
platform::Text durationText(double seconds, const platform::Font& numberFont, const platform::Font& unitFont,
                            bool uppercased = false);
// The count in the number font and the word "times" (always the plural key).
platform::Text timesText(std::int64_t count, const platform::Font& numberFont, const platform::Font& unitFont);
// Counts down from start + duration to start, showing hours when more than an hour
// is left. Paused, it stands at the time left when the interval begins: `duration`.
platform::Text countdownTimerText(platform::Date start, double duration, bool isPaused);
// Counts up from `elapsed` seconds at `anchor` (callers pass the date their state
// was taken at, so a redraw without a new state still agrees with its count-downs),
// for up to a day after the anchor. Paused, it stands at `elapsed`.
platform::Text elapsedTimerText(double elapsed, bool isPaused, platform::Date anchor);
// "09:05" in the time font followed directly by the locale's AM/PM marker in the
// period font, in the default locale and time zone; the 24-hour setting is not read.
platform::Text clockText(platform::Date date, const platform::Font& timeFont, const platform::Font& periodFont);

}  // namespace dorvane
