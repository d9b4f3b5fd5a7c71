#pragma once
// The live alive, pickup, walk and focus records of some devices touching a span,
// read with one query per kind: what a run of days reads once, so that its days
// select their events and look for their night in memory instead of querying the
// store day by day. Every selection gives what the store's query of the same
// interval or window would give, in the same order, as long as it lies inside the
// span. Internal to the framework; immutable once read, safe to share between
// threads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    // A row is kept small (a year is tens of thousands): its id lies in the rows'
    // ids, and flags say which dates it has.
    struct Row {
        std::uint32_t idChunk = 0;  // where its id lies in the rows' ids
        std::uint32_t idOffset = 0;
        std::uint32_t idLength = 0;  // 0 without an id
        bool hasStart = false;
        bool hasEnd = false;
        bool hasInterval = false;
        bool ignoredForSleep = false;
        platform::Date start;
        platform::Date end;
        platform::DateInterval interval;  // the record's own
    };
    class Rows {
    public:
        // Which rows a lookup takes: all, or those that count for sleep.
        enum class Which { all, forSleep };
        void add(std::string_view id, Row row);
        // Sorts the rows by start and by end; also those that count for sleep when asked.
        void index(bool forSleepToo);
        std::size_t size() const { return size_; }
        const Row& row(std::size_t position) const { return rows_[position / kChunk][position % kChunk]; }
        std::string_view id(const Row& row) const {
            return std::string_view(ids_[row.idChunk]).substr(row.idOffset, row.idLength);
        }
        // Positions of the rows whose start or end lies in the interval, ascending.
        std::vector<std::size_t> touching(const platform::DateInterval& interval, Which which = Which::all) const;
        // Positions of the rows whose start lies in the interval, by start (ties in store order).
        std::vector<std::size_t> startingIn(const platform::DateInterval& interval, Which which = Which::all) const;

    private:
        // Rows and ids are kept in chunks of a fixed size: growing never copies what
        // was read, and the chunks are small blocks the allocator hands out again.
        static constexpr std::size_t kChunk = 1024;
        static constexpr std::size_t kIdChunk = 32 * 1024;
        struct Index {
            std::vector<std::size_t> byStart;
            std::vector<std::size_t> byEnd;
        };
        const Index& indexOf(Which which) const { return which == Which::all ? all_ : forSleep_; }
        std::vector<std::size_t> range(const std::vector<std::size_t>& sorted, platform::Date Row::*date,
                                       const platform::DateInterval& interval) const;

        std::vector<std::vector<Row>> rows_;
        std::size_t size_ = 0;
        std::vector<std::string> ids_;  // every row's id, one after the other: no allocation per row
        Index all_;
        Index forSleep_;
    };

private:
    const Rows& rowsOf(Kind kind) const;

    platform::DateInterval span_;
    std::vector<std::string> deviceIds_;
    Rows alives_;
    Rows pickups_;
    Rows walks_;
    Rows focuses_;
};

}  // namespace dorvane
