#include "widgets/shell/TextBuilders.hpp"

#include <cmath>
#include <string>

#include "core/Extensions/DurationFormatting.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace dorvane {
namespace {

double usableDuration(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

// Whole seconds, saturating at the integer limit.
std::int64_t wholeSeconds(double seconds) {
    return intValue(usableDuration(seconds));
}

platform::Text number(std::int64_t value, const platform::Font& font) {
    return WidgetAssets::text("%lld", {platform::Text::verbatim(std::to_string(value))}).font(font);
}

}  // namespace

platform::Text durationText(double seconds, const platform::Font& numberFont, const platform::Font& unitFont,
                            bool uppercased) {
    const std::int64_t whole = wholeSeconds(seconds);
    const std::int64_t hours = whole / 3600;
    const std::int64_t minutes = (whole - hours * 3600) / 60;
    platform::Text minutesPart =
        number(minutes, numberFont) + WidgetAssets::text(uppercased ? "M" : "m").font(unitFont);
    if (hours < 1) return minutesPart;
    return number(hours, numberFont) + WidgetAssets::text(uppercased ? "H" : "h").font(unitFont) + minutesPart;
}

platform::Text timesText(std::int64_t count, const platform::Font& numberFont, const platform::Font& unitFont) {
    return number(count, numberFont) + WidgetAssets::text("times").font(unitFont);
}

platform::Text countdownTimerText(platform::Date start, double duration, bool isPaused) {
    const platform::DateInterval range(start, start + usableDuration(duration));
    return platform::Text::timerInterval(range, isPaused ? std::optional(start) : std::nullopt, true, true);
}

platform::Text elapsedTimerText(double elapsed, bool isPaused, platform::Date anchor) {
    const platform::DateInterval range(anchor - usableDuration(elapsed), anchor + 86400);
    return platform::Text::timerInterval(range, isPaused ? std::optional(anchor) : std::nullopt, false, true);
}

platform::Text clockText(platform::Date date, const platform::Font& timeFont, const platform::Font& periodFont) {
    platform::DateFormatter formatter;
    formatter.setDateFormat("hh:mm");
    const std::string time = formatter.string(date);
    formatter.setDateFormat("a");
    const std::string period = formatter.string(date);
    return platform::Text::verbatim(time).font(timeFont) + platform::Text::verbatim(period).font(periodFont);
}

}  // namespace dorvane
