#pragma once
// A daily window of device activity as the system monitors it: a start and an
// end time of day (the end on the next day when it is not after the start),
// repeating every day or once, with an optional warning before each edge. The
// names under which an app registers its windows. Plain values, safe to copy
// between threads.
#include <compare>
#include <optional>
#include <string>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/KeyedCoding.hpp"

namespace platform {

// The name of one monitored activity.
struct DeviceActivityName {
    explicit DeviceActivityName(std::string rawValue) : rawValue(std::move(rawValue)) {}
    std::string rawValue;
    auto operator<=>(const DeviceActivityName&) const = default;
};

// The clock fields of a window edge or a warning; absent fields are not given.
struct TimeOfDayComponents {
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;

    // An edge needs an hour; hour 0…23, minute and second 0…59 where given.
    bool isValidTimeOfDay() const;
    // A warning as a length: the given fields in seconds; none when a field is negative.
    std::optional<double> asDuration() const;

    bool operator==(const TimeOfDayComponents&) const = default;
    void encode(KeyedEncoder& encoder) const;
    static TimeOfDayComponents decode(const KeyedDecoder& decoder);
};

class DeviceActivitySchedule {
public:
    DeviceActivitySchedule(TimeOfDayComponents intervalStart, TimeOfDayComponents intervalEnd, bool repeats,
                           std::optional<TimeOfDayComponents> warningTime = std::nullopt);

    const TimeOfDayComponents& intervalStart() const { return intervalStart_; }
    const TimeOfDayComponents& intervalEnd() const { return intervalEnd_; }
    bool repeats() const { return repeats_; }
    const std::optional<TimeOfDayComponents>& warningTime() const { return warningTime_; }

    // The window in force now or, when none is, the next one, in the current
    // calendar; none when the edges are not valid times of day. Whether the
    // window repeats is not asked: this is the next day's window either way.
    std::optional<DateInterval> nextInterval() const;
    std::optional<DateInterval> nextInterval(Date date, const Calendar& calendar) const;
    // The same for a window monitored since `monitoredSince`: one that repeats
    // answers as above; one that does not happens once, its first occurrence in
    // force at or after that moment, and has no next window once that has ended.
    std::optional<DateInterval> nextInterval(Date date, const Calendar& calendar, Date monitoredSince) const;
    // The window that starts on the day of `day`, by calendar days (so its length
    // follows daylight-saving changes); none for invalid edges.
    std::optional<DateInterval> occurrence(Date day, const Calendar& calendar) const;

    bool operator==(const DeviceActivitySchedule&) const = default;
    void encode(KeyedEncoder& encoder) const;
    static DeviceActivitySchedule decode(const KeyedDecoder& decoder);

private:
    TimeOfDayComponents intervalStart_;
    TimeOfDayComponents intervalEnd_;
    bool repeats_;
    std::optional<TimeOfDayComponents> warningTime_;
};

}  // namespace platform
