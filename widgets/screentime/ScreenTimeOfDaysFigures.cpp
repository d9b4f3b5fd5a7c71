#include "widgets/screentime/ScreenTimeOfDaysFigures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Extensions/DurationFormatting.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/DateFormatter.hpp"

namespace dorvane {

namespace {

using Kind = ScreenTimeValue::Kind;

ScreenTimeValue withPayload(Kind kind, double value) {
    switch (kind) {
        case Kind::times:
            return ScreenTimeValue::times(static_cast<std::int64_t>(value));
        case Kind::dateOffset:
            return ScreenTimeValue::dateOffset(value);
        case Kind::timeInterval:
            break;
    }
    return ScreenTimeValue::timeInterval(value);
}

std::vector<ScreenTimeValue> valuesOf(const std::vector<ScreenTimeToday>& days, ScreenTimeDataType type) {
    std::vector<ScreenTimeValue> values;
    values.reserve(days.size());
    for (const auto& day : days) values.push_back(screenTimeValue(day, type));
    return values;
}

}  // namespace

ScreenTimeValue averageValue(const std::vector<ScreenTimeToday>& days, ScreenTimeDataType type) {
    const auto values = valuesOf(days, type);
    if (values.empty()) return ScreenTimeValue::kindOf(type);
    const Kind kind = values.front().kind();
    if (kind == Kind::times) {
        std::int64_t sum = 0;
        std::int64_t count = 0;
        for (const auto& value : values)
            if (auto n = value.countValue()) {
                sum += *n;
                ++count;
            }
        if (count == 0) return ScreenTimeValue::times(0);
        return ScreenTimeValue::times(std::llround(static_cast<double>(sum) / static_cast<double>(count)));
    }
    double sum = 0;
    int count = 0;
    for (const auto& value : values)
        if (auto v = value.realValue()) {
            sum += *v;
            ++count;
        }
    if (count == 0)
        return kind == Kind::dateOffset ? ScreenTimeValue::dateOffset(std::nullopt) : ScreenTimeValue::timeInterval(0);
    return withPayload(kind, sum / count);
}

std::optional<ScreenTimeValue> totalValue(const std::vector<ScreenTimeToday>& days, ScreenTimeDataType type) {
    switch (type) {
        case ScreenTimeDataType::checkingEvery:
        case ScreenTimeDataType::bestBreak:
        case ScreenTimeDataType::continuouslyUsage:
        case ScreenTimeDataType::lastPickup:
        case ScreenTimeDataType::firstPickup:
            return std::nullopt;
        default:
            break;
    }
    const auto values = valuesOf(days, type);
    if (values.empty()) return ScreenTimeValue::kindOf(type);
    if (values.front().kind() == Kind::times) {
        std::int64_t sum = 0;
        for (const auto& value : values) sum += value.countValue().value_or(0);
        return ScreenTimeValue::times(sum);
    }
    double sum = 0;
    for (const auto& value : values) sum += value.realValue().value_or(0);
    return withPayload(values.front().kind(), sum);
}

std::optional<std::pair<ScreenTimeValue, ScreenTimeValue>> valueRange(const std::vector<ScreenTimeToday>& days,
                                                                      ScreenTimeDataType type) {
    std::optional<ScreenTimeValue> smallest, largest;
    for (const auto& value : valuesOf(days, type)) {
        if (!value.hasPayload()) continue;
        if (!smallest || *value.realValue() < *smallest->realValue()) smallest = value;
        if (!largest || *value.realValue() > *largest->realValue()) largest = value;
    }
    if (!smallest) return std::nullopt;
    return std::make_pair(*smallest, *largest);
}

std::optional<double> chartGoal(ScreenTimeDataType type) {
    if (type == ScreenTimeDataType::screenTime) return Settings::defaultScreenTimeGoal();
    if (type == ScreenTimeDataType::pickups) return static_cast<double>(Settings::defaultPickupGoal());
    return std::nullopt;
}

ScreenTimeAxisScale axisScale(Kind kind, std::optional<std::pair<double, double>> range, std::optional<double> goal,
                              bool isSmall) {
    double lower = kind == Kind::dateOffset && range ? range->first : 0;
    double upper = range ? range->second : 0;
    if (goal) upper = std::max(upper, *goal * 1.2);
    const int count = isSmall ? 3 : 5;
    double base;
    if (kind == Kind::times)
        base = 10;
    else if (kind == Kind::dateOffset)
        base = 3600;
    else if (isSmall && upper > 3600)
        base = 3600;
    else if (upper > 1800)
        base = 1800;
    else if (upper > 600)
        base = 600;
    else
        base = 300;
    if (upper == lower) {
        // A lone clock time sits in the middle of its axis. Without any clock time
        // the axis starts at midnight like the other kinds, so an empty chart has no
        // hour before the day.
        if (kind == Kind::dateOffset && range) {
            upper += base;
            lower -= base;
        } else {
            upper += 2 * base;
        }
    }
    const double step = std::max(base * std::ceil(std::max(upper - lower, 0.0) / count / base), 1.0);
    ScreenTimeAxisScale scale;
    scale.step = step;
    scale.count = count;
    scale.top = step * std::ceil(upper / step);
    scale.bottom = step * std::floor(lower / step);
    return scale;
}

std::string axisLabelText(Kind kind, double value) {
    switch (kind) {
        case Kind::times:
            return std::to_string(intValue(value));
        case Kind::dateOffset: {
            // Read on the clock, wrapped into one day as the clock-time figures are:
            // an hour before midnight is 23 (11), one past the next midnight 1.
            std::int64_t hour = roundToHours(value) % 24;
            if (hour < 0) hour += 24;
            if (Settings::using24HoursFormat()) return std::to_string(hour);
            return std::to_string(hour % 12 == 0 ? 12 : hour % 12);
        }
        case Kind::timeInterval:
            break;
    }
    const std::int64_t seconds = intValue(value);
    const std::int64_t h = seconds / 3600;
    const std::int64_t m = seconds % 3600 / 60;
    if (h != 0 && m != 0) return std::to_string(h) + "H" + std::to_string(m) + "M";
    if (h != 0) return std::to_string(h) + "H";
    if (m != 0) return std::to_string(m) + "M";
    return std::to_string(seconds % 60) + "S";
}

ClockTimeText clockTimeText(double secondsAfterStartOfDay) {
    std::int64_t seconds = intValue(std::floor(secondsAfterStartOfDay)) % 86400;
    if (seconds < 0) seconds += 86400;
    const int hour = static_cast<int>(seconds / 3600);
    const int minute = static_cast<int>(seconds % 3600 / 60);
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", hour % 12 == 0 ? 12 : hour % 12, minute);
    // The marker of that hour in the current locale, read on a day without a clock change.
    platform::DateFormatter formatter;
    formatter.setTimeZone(platform::TimeZone("UTC"));
    return {time, formatter.string(platform::Date(hour * 3600.0), "a")};
}

}  // namespace dorvane
