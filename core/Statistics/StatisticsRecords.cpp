#include "core/Statistics/StatisticsRecords.hpp"

#include <algorithm>
#include <exception>

#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Walk.hpp"
#include "core/Statistics/StatisticsSupport.hpp"

namespace dorvane {

using platform::Date;
using platform::DateInterval;
using Row = StatisticsRecords::Row;

namespace {

template <class T>
Row rowOf(const T& record) {
    return Row{record.id.value_or(""), record.start, record.end, std::optional<DateInterval>(record.interval()), false};
}

// The kind's live records of the devices touching the span, in the store's order;
// none when the query fails.
template <class T, class Keep>
void read(platform::ObjectStore* store, const DateInterval& span, const std::vector<std::string>& deviceIds,
          Keep keep) {
    if (!store) return;
    try {
        for (const platform::Object& object :
             statistics::touching(*store, T::objectSchema()->className(), span, deviceIds))
            keep(T::fromObject(object));
    } catch (const std::exception&) {
        // Nothing of this kind, as the query of a single day would give.
    }
}

std::vector<std::size_t> range(const std::vector<std::size_t>& sorted, const std::vector<Row>& rows,
                               std::optional<Date> Row::*date, const DateInterval& interval) {
    auto before = [&](std::size_t position, Date value) { return *(rows[position].*date) < value; };
    auto after = [&](Date value, std::size_t position) { return value < *(rows[position].*date); };
    auto from = std::lower_bound(sorted.begin(), sorted.end(), interval.start(), before);
    auto to = std::upper_bound(from, sorted.end(), interval.end(), after);
    return std::vector<std::size_t>(from, to);
}

}  // namespace

void StatisticsRecords::Rows::add(Row row) {
    rows_.push_back(std::move(row));
}

void StatisticsRecords::Rows::index() {
    for (std::size_t position = 0; position < rows_.size(); ++position) {
        if (rows_[position].start) byStart_.push_back(position);
        if (rows_[position].end) byEnd_.push_back(position);
    }
    // Stable: equal dates stay in the store's order.
    std::stable_sort(byStart_.begin(), byStart_.end(),
                     [&](std::size_t a, std::size_t b) { return *rows_[a].start < *rows_[b].start; });
    std::stable_sort(byEnd_.begin(), byEnd_.end(),
                     [&](std::size_t a, std::size_t b) { return *rows_[a].end < *rows_[b].end; });
}

std::vector<std::size_t> StatisticsRecords::Rows::startingIn(const DateInterval& interval) const {
    return range(byStart_, rows_, &Row::start, interval);
}

std::vector<std::size_t> StatisticsRecords::Rows::touching(const DateInterval& interval) const {
    std::vector<std::size_t> found = startingIn(interval);
    std::vector<std::size_t> ending = range(byEnd_, rows_, &Row::end, interval);
    found.insert(found.end(), ending.begin(), ending.end());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

StatisticsRecords::StatisticsRecords(DateInterval span, std::vector<std::string> deviceIds)
    : span_(span), deviceIds_(std::move(deviceIds)) {
    std::shared_ptr<platform::ObjectStore> store;
    try {
        store = statistics::openStore();
    } catch (const std::exception&) {
        store.reset();
    }
    read<Alive>(store.get(), span_, deviceIds_, [&](const Alive& record) { alives_.add(rowOf(record)); });
    read<Pickup>(store.get(), span_, deviceIds_, [&](const Pickup& record) {
        Row row = rowOf(record);
        row.ignoredForSleep = record.isIgnoredForSleepTime;
        if (!row.ignoredForSleep) sleepPickups_.add(row);
        pickups_.add(std::move(row));
    });
    read<Walk>(store.get(), span_, deviceIds_, [&](const Walk& record) { walks_.add(rowOf(record)); });
    read<Focus>(store.get(), span_, deviceIds_, [&](const Focus& record) { focuses_.add(rowOf(record)); });
    for (Rows* rows : {&alives_, &pickups_, &walks_, &focuses_, &sleepPickups_}) rows->index();
}

bool StatisticsRecords::covers(const DateInterval& interval) const {
    return span_.start() <= interval.start() && interval.end() <= span_.end();
}

const StatisticsRecords::Rows& StatisticsRecords::rowsOf(Kind kind) const {
    switch (kind) {
        case Kind::alive:
            return alives_;
        case Kind::pickup:
            return pickups_;
        case Kind::walk:
            return walks_;
        case Kind::focus:
            break;
    }
    return focuses_;
}

std::vector<EventsOfInterval::EventData> StatisticsRecords::events(Kind kind, const DateInterval& interval) const {
    const Rows& rows = rowsOf(kind);
    std::vector<std::size_t> found = rows.touching(interval);  // in the store's order
    bool byStart = kind != Kind::focus;
    if (byStart) {
        // As the store's query: without records of no positive length, by start, ties in the store's order.
        std::erase_if(found, [&](std::size_t position) {
            const auto& own = rows.rows()[position].interval;
            return !own || !(own->duration() > 0);
        });
        std::stable_sort(found.begin(), found.end(), [&](std::size_t a, std::size_t b) {
            return rows.rows()[a].interval->start() < rows.rows()[b].interval->start();
        });
    }
    std::vector<EventsOfInterval::EventData> events;
    for (std::size_t position : found) {
        const Row& row = rows.rows()[position];
        if (row.id.empty() || !row.interval) continue;
        if (auto clipped = statistics::intersection(*row.interval, interval)) events.push_back({row.id, *clipped});
    }
    return events;
}

std::optional<Date> StatisticsRecords::lastPickupEnd(const DateInterval& window) const {
    // As the store's query sorted by end, last: the latest end, of equal ends the
    // last stored; a record without an end only when no candidate has one.
    std::optional<Date> latest;
    for (std::size_t position : sleepPickups_.touching(window)) {
        const auto& end = sleepPickups_.rows()[position].end;
        if (end && (!latest || *end >= *latest)) latest = end;
    }
    return latest;
}

std::optional<Date> StatisticsRecords::firstPickupStart(const DateInterval& window) const {
    auto first = sleepPickups_.startingIn(window);
    if (first.empty()) return std::nullopt;
    return sleepPickups_.rows()[first.front()].start;
}

}  // namespace dorvane
