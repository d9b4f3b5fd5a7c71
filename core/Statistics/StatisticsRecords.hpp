#pragma once
// The live alive, pickup, walk and focus records of some devices touching a span,
// read with one query per kind: what a run of days reads once, so that its days
// select their events and look for their night in memory instead of querying the
// store day by day. Every selection gives what the store's query of the same
// interval or window would give, in the same order, as long as it lies inside the
// span. Internal to the framework; immutable once read, safe to share between
// threads.
#include <optional>
#include <string>
#include <vector>

#include "core/Statistics/EventsOfInterval.hpp"
#include "platform/foundation/Date.hpp"

namespace dorvane {

class StatisticsRecords {
public:
    enum class Kind { alive, pickup, walk, focus };

    // Reads the records on the calling thread. A kind whose query fails (or every
    // kind, when the store cannot be opened) reads as having no records, as the
    // day-by-day queries would.
    StatisticsRecords(platform::DateInterval span, std::vector<std::string> deviceIds);

    const platform::DateInterval& span() const { return span_; }
    const std::vector<std::string>& deviceIds() const { return deviceIds_; }
    bool covers(const platform::DateInterval& interval) const;

    // The kind's events of the interval, clipped to it: alive, pickup and walk
    // records of a positive duration by start, focus records in the store's order.
    // REQUIRES: covers(interval).
    std::vector<EventsOfInterval::EventData> events(Kind kind, const platform::DateInterval& interval) const;
    // Among the pickups that count for sleep: the end of the one ending last of those
    // whose start or end lies in the window, and the start of the one starting first
    // in it. REQUIRES: covers(window).
    std::optional<platform::Date> lastPickupEnd(const platform::DateInterval& window) const;
    std::optional<platform::Date> firstPickupStart(const platform::DateInterval& window) const;

    // One kind's stored records in the store's order, with lookups by start and end.
    struct Row {
        std::string id;
        std::optional<platform::Date> start;
        std::optional<platform::Date> end;
        std::optional<platform::DateInterval> interval;  // the record's own
        bool ignoredForSleep = false;
    };
    class Rows {
    public:
        void add(Row row);
        void index();
        const std::vector<Row>& rows() const { return rows_; }
        // Positions of the rows whose start or end lies in the interval, ascending.
        std::vector<std::size_t> touching(const platform::DateInterval& interval) const;
        // Positions of the rows whose start lies in the interval, by start (ties in store order).
        std::vector<std::size_t> startingIn(const platform::DateInterval& interval) const;

    private:
        std::vector<Row> rows_;
        std::vector<std::size_t> byStart_;
        std::vector<std::size_t> byEnd_;
    };

private:
    const Rows& rowsOf(Kind kind) const;

    platform::DateInterval span_;
    std::vector<std::string> deviceIds_;
    Rows alives_;
    Rows pickups_;
    Rows walks_;
    Rows focuses_;
    Rows sleepPickups_;  // live pickups not ignored for sleep, whatever their length
};

}  // namespace dorvane
