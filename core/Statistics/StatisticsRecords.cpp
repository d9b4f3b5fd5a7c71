#include "core/Statistics/StatisticsRecords.hpp"

#include <algorithm>
#include <exception>
#include <type_traits>

#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Walk.hpp"
#include "core/Statistics/StatisticsSupport.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace dorvane {

using platform::Date;
using platform::DateInterval;
using Row = StatisticsRecords::Row;

namespace {

// The kind's live records of the devices touching the span, in the store's order,
// each with its id, dates and interval (and, for pickups, whether it is left out
// of sleep), read straight from the query: no object or record is made per row.
// Rows of a query that fails are dropped, as the query of a single day would give
// nothing. The interval is the record's own (T::interval()), worked out on one
// record of the kind that takes each row's dates in turn.
template <class T, class Keep>
bool read(platform::ObjectStore* store, const DateInterval& span, const std::vector<std::string>& deviceIds,
          Keep keep) {
    if (!store) return false;
    constexpr bool isFocus = std::is_same_v<T, Focus>;
    constexpr bool isPickup = std::is_same_v<T, Pickup>;
    std::vector<std::string_view> properties{"id", "start", "end"};
    if constexpr (isFocus) properties.push_back("progress");
    if constexpr (isPickup) properties.push_back("isIgnoredForSleepTime");
    try {
        T record = T::fromObject(platform::Object(T::objectSchema()));
        statistics::touching(*store, T::objectSchema()->className(), span, deviceIds)
            .forEachRow(properties, [&](const platform::RowReader& stored) {
                record.start = stored.date(1);
                record.end = stored.date(2);
                if constexpr (isFocus) record.progress = stored.number(3).value_or(0);
                Row row;
                row.hasStart = record.start.has_value();
                row.hasEnd = record.end.has_value();
                row.start = record.start.value_or(Date());
                row.end = record.end.value_or(Date());
                const std::optional<DateInterval> own = record.interval();
                row.hasInterval = own.has_value();
                row.interval = own.value_or(DateInterval());
                if constexpr (isPickup) row.ignoredForSleep = stored.boolean(3).value_or(false);
                keep(stored.text(0).value_or(std::string_view()), row);
            });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void StatisticsRecords::Rows::add(std::string_view id, Row row) {
    if (!id.empty()) {
        if (ids_.empty() || ids_.back().capacity() - ids_.back().size() < id.size()) {
            ids_.emplace_back().reserve(std::max(kIdChunk, id.size()));
        }
        // SQLite's texts, and so the chunks, stay far below 4 GB.
        row.idChunk = static_cast<std::uint32_t>(ids_.size() - 1);
        row.idOffset = static_cast<std::uint32_t>(ids_.back().size());
        row.idLength = static_cast<std::uint32_t>(id.size());
        ids_.back().append(id);
    }
    if (size_ % kChunk == 0) rows_.emplace_back().reserve(kChunk);
    rows_.back().push_back(row);
    ++size_;
}

void StatisticsRecords::Rows::index(bool forSleepToo) {
    for (Index* index : {&all_, &forSleep_}) {
        const bool forSleep = index == &forSleep_;
        if (forSleep && !forSleepToo) break;
        index->byStart.reserve(size_);
        index->byEnd.reserve(size_);
        for (std::size_t position = 0; position < size_; ++position) {
            const Row& at = row(position);
            if (forSleep && at.ignoredForSleep) continue;
            if (at.hasStart) index->byStart.push_back(position);
            if (at.hasEnd) index->byEnd.push_back(position);
        }
        // Stable: equal dates stay in the store's order.
        std::stable_sort(index->byStart.begin(), index->byStart.end(),
                         [&](std::size_t a, std::size_t b) { return row(a).start < row(b).start; });
        std::stable_sort(index->byEnd.begin(), index->byEnd.end(),
                         [&](std::size_t a, std::size_t b) { return row(a).end < row(b).end; });
    }
}

std::vector<std::size_t> StatisticsRecords::Rows::range(const std::vector<std::size_t>& sorted, Date Row::*date,
                                                        const DateInterval& interval) const {
    auto before = [&](std::size_t position, Date value) { return row(position).*date < value; };
    auto after = [&](Date value, std::size_t position) { return value < row(position).*date; };
    auto from = std::lower_bound(sorted.begin(), sorted.end(), interval.start(), before);
    auto to = std::upper_bound(from, sorted.end(), interval.end(), after);
    return std::vector<std::size_t>(from, to);
}

std::vector<std::size_t> StatisticsRecords::Rows::startingIn(const DateInterval& interval, Which which) const {
    return range(indexOf(which).byStart, &Row::start, interval);
}

std::vector<std::size_t> StatisticsRecords::Rows::touching(const DateInterval& interval, Which which) const {
    std::vector<std::size_t> found = startingIn(interval, which);
    std::vector<std::size_t> ending = range(indexOf(which).byEnd, &Row::end, interval);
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
    // Each kind is kept only when its query read to the end.
    auto readInto = [&](auto kind, Rows& kept, bool forSleepToo = false) {
        Rows rows;
        if (read<typename decltype(kind)::type>(store.get(), span_, deviceIds_,
                                                [&](std::string_view id, const Row& row) { rows.add(id, row); }))
            kept = std::move(rows);
        kept.index(forSleepToo);
    };
    readInto(std::type_identity<Alive>(), alives_);
    readInto(std::type_identity<Pickup>(), pickups_, true);
    readInto(std::type_identity<Walk>(), walks_);
    readInto(std::type_identity<Focus>(), focuses_);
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
            const Row& row = rows.row(position);
            return !row.hasInterval || !(row.interval.duration() > 0);
        });
        std::stable_sort(found.begin(), found.end(), [&](std::size_t a, std::size_t b) {
            return rows.row(a).interval.start() < rows.row(b).interval.start();
        });
    }
    std::vector<EventsOfInterval::EventData> events;
    for (std::size_t position : found) {
        const Row& row = rows.row(position);
        if (row.idLength == 0 || !row.hasInterval) continue;
        if (auto clipped = statistics::intersection(row.interval, interval))
            events.push_back({std::string(rows.id(row)), *clipped});
    }
    return events;
}

std::optional<Date> StatisticsRecords::lastPickupEnd(const DateInterval& window) const {
    // As the store's query sorted by end, last: the latest end, of equal ends the
    // last stored; a record without an end only when no candidate has one.
    std::optional<Date> latest;
    for (std::size_t position : pickups_.touching(window, Rows::Which::forSleep)) {
        const Row& row = pickups_.row(position);
        if (row.hasEnd && (!latest || row.end >= *latest)) latest = row.end;
    }
    return latest;
}

std::optional<Date> StatisticsRecords::firstPickupStart(const DateInterval& window) const {
    auto first = pickups_.startingIn(window, Rows::Which::forSleep);
    if (first.empty()) return std::nullopt;
    return pickups_.row(first.front()).start;
}

}  // namespace dorvane
