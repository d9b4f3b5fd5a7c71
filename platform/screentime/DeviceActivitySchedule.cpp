#include "platform/screentime/DeviceActivitySchedule.hpp"

namespace platform {

bool TimeOfDayComponents::isValidTimeOfDay() const {
    if (!hour || *hour < 0 || *hour > 23) return false;
    if (minute && (*minute < 0 || *minute > 59)) return false;
    if (second && (*second < 0 || *second > 59)) return false;
    return true;
}

std::optional<double> TimeOfDayComponents::asDuration() const {
    if ((hour && *hour < 0) || (minute && *minute < 0) || (second && *second < 0)) return std::nullopt;
    return hour.value_or(0) * 3600.0 + minute.value_or(0) * 60.0 + second.value_or(0);
}

void TimeOfDayComponents::encode(KeyedEncoder& encoder) const {
    auto wide = [](std::optional<int> value) { return value ? std::optional<std::int64_t>(*value) : std::nullopt; };
    encoder.encodeIfPresent("hour", wide(hour));
    encoder.encodeIfPresent("minute", wide(minute));
    encoder.encodeIfPresent("second", wide(second));
}

TimeOfDayComponents TimeOfDayComponents::decode(const KeyedDecoder& decoder) {
    auto narrow = [&](const char* key) -> std::optional<int> {
        auto value = decoder.decodeIfPresent<std::int64_t>(key);
        if (!value) return std::nullopt;
        if (*value < -100000 || *value > 100000)
            throw DecodingError(DecodingError::Kind::dataCorrupted, decoder.codingPath() + "." + key,
                                "time component out of range");
        return static_cast<int>(*value);
    };
    return {narrow("hour"), narrow("minute"), narrow("second")};
}

DeviceActivitySchedule::DeviceActivitySchedule(TimeOfDayComponents intervalStart, TimeOfDayComponents intervalEnd,
                                               bool repeats, std::optional<TimeOfDayComponents> warningTime)
    : intervalStart_(intervalStart), intervalEnd_(intervalEnd), repeats_(repeats), warningTime_(warningTime) {}

namespace {
std::optional<Date> atTime(const TimeOfDayComponents& time, Date day, const Calendar& calendar) {
    return calendar.dateBySettingHour(*time.hour, time.minute.value_or(0), time.second.value_or(0),
                                      calendar.startOfDay(day), Calendar::MatchingPolicy::nextTime,
                                      Calendar::RepeatedTimePolicy::first);
}
}  // namespace

std::optional<DateInterval> DeviceActivitySchedule::occurrence(Date day, const Calendar& calendar) const {
    if (!intervalStart_.isValidTimeOfDay() || !intervalEnd_.isValidTimeOfDay()) return std::nullopt;
    auto start = atTime(intervalStart_, day, calendar);
    auto end = atTime(intervalEnd_, day, calendar);
    if (!start || !end) return std::nullopt;
    if (*end <= *start) {
        // The window runs past midnight: it ends on the next calendar day.
        auto nextDay = calendar.dateByAdding(Calendar::Component::day, 1, calendar.startOfDay(day));
        if (!nextDay) return std::nullopt;
        end = atTime(intervalEnd_, *nextDay, calendar);
        if (!end || *end <= *start) return std::nullopt;
    }
    return DateInterval(*start, *end);
}

std::optional<DateInterval> DeviceActivitySchedule::nextInterval() const {
    return nextInterval(Date::now(), Calendar::current());
}

std::optional<DateInterval> DeviceActivitySchedule::nextInterval(Date date, const Calendar& calendar) const {
    // Yesterday's window may still run (past midnight); tomorrow's always lies ahead.
    for (int offset = -1; offset <= 1; ++offset) {
        auto day = calendar.dateByAdding(Calendar::Component::day, offset, date);
        if (!day) continue;
        auto window = occurrence(*day, calendar);
        if (window && window->end() >= date) return window;
    }
    return std::nullopt;
}

std::optional<DateInterval> DeviceActivitySchedule::nextInterval(Date date, const Calendar& calendar,
                                                                 Date monitoredSince) const {
    if (repeats_) return nextInterval(date, calendar);
    auto once = nextInterval(monitoredSince, calendar);
    if (!once || once->end() < date) return std::nullopt;
    return once;
}

void DeviceActivitySchedule::encode(KeyedEncoder& encoder) const {
    encoder.encode("intervalStart", intervalStart_);
    encoder.encode("intervalEnd", intervalEnd_);
    encoder.encode("repeats", repeats_);
    encoder.encodeIfPresent("warningTime", warningTime_);
}

DeviceActivitySchedule DeviceActivitySchedule::decode(const KeyedDecoder& decoder) {
    return DeviceActivitySchedule(decoder.decode<TimeOfDayComponents>("intervalStart"),
                                  decoder.decode<TimeOfDayComponents>("intervalEnd"), decoder.decode<bool>("repeats"),
                                  decoder.decodeIfPresent<TimeOfDayComponents>("warningTime"));
}

}  // namespace platform
