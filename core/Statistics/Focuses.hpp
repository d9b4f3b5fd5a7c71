#pragma once
// The focus sessions of an interval (optionally of one tag) as plain values that
// may leave the store's thread, with their total focus time and number of failed
// sessions; and random sample sessions for screens that show example statistics.
// Building from the store reads it on the calling thread; the results are
// immutable snapshots, safe to pass between threads.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"

namespace dorvane {

class Focus;

// One focus session as a value.
class FocusData {
public:
    FocusData(std::optional<std::string> id, std::optional<std::string> tagId, platform::DateInterval interval,
              double progress, bool failed)
        : id_(std::move(id)), tagId_(std::move(tagId)), interval_(interval), progress_(progress), failed_(failed) {}
    // The record's id, tag, interval (Focus::interval()), progress, and whether the
    // progress fell short of the goal.
    explicit FocusData(const Focus& record);

    // The record's primary key; none for sample data.
    const std::optional<std::string>& id() const { return id_; }
    // None for a session without tag.
    const std::optional<std::string>& tagId() const { return tagId_; }
    const platform::DateInterval& interval() const { return interval_; }
    // Seconds focused.
    double progress() const { return progress_; }
    bool failed() const { return failed_; }

    bool operator==(const FocusData&) const = default;

private:
    std::optional<std::string> id_;
    std::optional<std::string> tagId_;
    platform::DateInterval interval_;
    double progress_;
    bool failed_;
};

class Focuses {
public:
    // The live focus records whose start lies in the interval (all of them without
    // one), of the tag when one is given, by start (equal starts in the store's
    // order). When the store cannot be queried, `focuses` is none.
    explicit Focuses(std::optional<platform::DateInterval> interval,
                     const std::optional<std::string>& tagId = std::nullopt);
    // `Focuses(start:days:tagId:)`: the calendar days from the day of `start` on.
    // REQUIRES: days >= 1.
    static Focuses ofDays(platform::Date start, int days, const std::optional<std::string>& tagId = std::nullopt);
    // `Focuses(start:hours:tagId:)`: the hours from `start` on.
    static Focuses ofHours(platform::Date start, int hours, const std::optional<std::string>& tagId = std::nullopt);

    // The focuses that begin in [start, end): a session starting exactly at `start`
    // belongs to this bucket, one starting at `end` to the next; each must overlap
    // the bucket for a positive time. Sorted by start. None stays none.
    static Focuses getFocusesStartsIn(platform::Date start, platform::Date end,
                                      const std::optional<std::vector<FocusData>>& focuses);

    // Random sample sessions from `start` on: a session of 1500 to 7200 s, 300 to
    // 7200 s after a moment whose hour is 7 to 22, with a tag drawn from the live
    // tags; from a moment at hour 0 to 6 or 23 the generator jumps 10 to 24 hours
    // ahead. Never failed. Moments are drawn while they are before `end`, so the last
    // session may start (up to 7200 s) and end after it. Draws from a freshly seeded
    // source, or from the one given (the same seed gives the same sessions).
    static Focuses generateFocusesDemo(platform::Date start, platform::Date end);
    static Focuses generateFocusesDemo(platform::Date start, platform::Date end, std::mt19937_64& random);

    // The sum of the progress; none when there are no focuses.
    std::optional<double> totalTime() const;
    // The number of failed focuses; none when there are no focuses (0 when none failed).
    std::optional<std::int64_t> failedTimes() const;

    std::optional<platform::DateInterval> interval;
    std::optional<std::vector<FocusData>> focuses;

private:
    struct Made {};
    Focuses(Made, std::optional<platform::DateInterval> interval, std::optional<std::vector<FocusData>> focuses)
        : interval(interval), focuses(std::move(focuses)) {}
};

// `FocusesDemo`: one set of sample focus data for the year up to the moment of
// first use, and its cuts for that moment's month, week and day. Each is made once
// per process, safely against concurrent first use, and never changes.
struct FocusesDemo {
    static const Focuses& aYear();
    static const Focuses& aMonth();
    static const Focuses& aWeek();
    static const Focuses& aDay();
};

}  // namespace dorvane
