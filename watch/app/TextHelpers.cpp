#include "watch/app/TextHelpers.hpp"

#include "platform/foundation/DateFormatter.hpp"
#include "watch/store/PropertyValues.hpp"

namespace dorvane {

std::string compactDurationText(double seconds, const std::optional<std::string>& zeroText) {
    const std::int64_t s = watchvalues::wholeSeconds(seconds);
    std::string text;
    if (s >= 3600) text += std::to_string(s / 3600) + "h";
    const std::int64_t minutes = (s / 60) % 60;
    if (minutes >= 1) {
        text += std::to_string(minutes) + "m";
    } else if (text.empty() && s % 60 >= 1) {
        text = std::to_string(s % 60) + "s";
    }
    if (!text.empty()) return text;
    return zeroText.value_or("0s");
}

std::string getTimeString(platform::Date date, bool using24HoursFormat) {
    platform::DateFormatter formatter;
    if (using24HoursFormat) return formatter.string(date, "HH:mm");
    std::string clock = formatter.string(date, "h:mm");
    return clock + formatter.string(date, "a");
}

}  // namespace dorvane
