#pragma once
// A tag's reminder: the weekdays (in the order the user chose them) and the time
// of day at which to be reminded to focus, with its one-line summary. A tag keeps
// it as JSON ("notificationDays": weekday numbers, "notificationTime": a date).
// Plain values.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/KeyedCoding.hpp"

namespace dorvane {

class FocusNotification {
public:
    // The calendar's weekday numbering: 1 = Sunday … 7 = Saturday.
    class Weekday {
    public:
        enum Value { sunday = 1, monday, tuesday, wednesday, thursday, friday, saturday };

        constexpr Weekday(Value value) : value_(value) {}
        // 1 … 7; none for any other number.
        static std::optional<Weekday> fromRawValue(std::int64_t rawValue);
        constexpr std::int64_t rawValue() const { return value_; }
        constexpr operator Value() const { return value_; }

        // `oneWeek` and `allCases`: sunday … saturday.
        static const std::vector<Weekday>& oneWeek();
        static const std::vector<Weekday>& allCases() { return oneWeek(); }
        // The weekday of now in the date library's region (DateRegion::current()).
        static Weekday today();

        // The localised "Weekday.ShortSymbol.<Name>".
        std::string shortSymbol() const;
        // The character at this day's position (Sunday first) of the localised
        // "Weekday.veryShortSymbols"; empty when the text is shorter.
        std::string veryShortSymbol() const;

    private:
        Value value_;
    };

    // One entry, today's weekday, and now.
    FocusNotification();
    FocusNotification(std::vector<Weekday> notificationDays, platform::Date notificationTime)
        : notificationDays(std::move(notificationDays)), notificationTime(notificationTime) {}

    std::vector<Weekday> notificationDays;  // not sorted, duplicates kept
    platform::Date notificationTime;        // only its time of day counts

    // The time on the current locale's 12- or 24-hour clock ("9:05 AM", "21:05").
    std::string localizedTime() const;
    // The localised "Focus.CreateTag.reminder.summary" with the time and the days:
    // "Weekday.Everyday" for seven entries, "Weekday.Workdays" for five without
    // Sunday and Saturday, else the short symbols in list order joined by blanks.
    std::string localizedDescription() const;

    // Both keys always; decoding requires both and weekday numbers 1 … 7
    // (DecodingError otherwise).
    void encode(platform::KeyedEncoder& encoder) const;
    static FocusNotification decode(const platform::KeyedDecoder& decoder);

    bool operator==(const FocusNotification& other) const;
};

}  // namespace dorvane
