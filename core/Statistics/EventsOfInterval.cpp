/*
 * Loads the alive, pickup, walk and focus records of an interval and its devices, either from the
 * store or from records read beforehand, and derives the statistics lists from them. load<T> reads
 * each kind with one query, clips every record to the interval and keeps its id. applyChanges can
 * then replace or remove a single entry by re-reading one record through readRecord. The derived
 * lists are built by subtracting interval lists with DateIntervals::calculate: breaks start from
 * the pickups' span and remove the pickups, the focuses and the recording gaps in turn.
 */
#include "core/Statistics/EventsOfInterval.hpp"

#include <algorithm>
#include <exception>

#include "core/Extensions/DateIntervals.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Walk.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/StatisticsRecords.hpp"
#include "core/Statistics/StatisticsSupport.hpp"

namespace dorvane {

using Change = EventsOfInterval::EventsChangeType;
using platform::DateInterval;
using statistics::intersection;

namespace {

// noDatas() drops recording gaps shorter than this, so a brief pause between alive records does
// not report missing data or cut a break.
constexpr double shortestGapSeconds = 120;

// A record's interval: optional for alive, pickup and walk records, always there for focus records.
template <class T>
std::optional<DateInterval> intervalOf(const T& record) {
    return record.interval();
}

template <class T>
const std::string& className() {
    return T::objectSchema()->className();
}

// The kind's records touching the interval, clipped to it, in the order the
// store's interval query gives them: alive, pickup and walk records by start and
// with a positive duration, focus records as stored. One query, no per-id lookups.
template <class T>
std::vector<EventsOfInterval::EventData> load(platform::ObjectStore& store, const DateInterval& interval,
                                              const std::vector<std::string>& deviceIds, bool byStart) {
    std::vector<EventsOfInterval::EventData> events;
    try {
        auto results = statistics::touching(store, className<T>(), interval, deviceIds);
        // Focus records are loaded with byStart false. They keep the query's order and are not
        // filtered by duration.
        if (byStart) results = results.sorted("start");
        for (const platform::Object& object : results) {
            T record = T::fromObject(object);
            auto own = intervalOf(record);
            // Records without an id or an interval are skipped. The sorted kinds also skip
            // intervals of zero or negative duration.
            if (!record.id || !own || (byStart && !(own->duration() > 0))) continue;
            // A record that only touches an end of the interval clips to a zero-length interval
            // and is still kept.
            if (auto clipped = intersection(*own, interval)) events.push_back({*record.id, *clipped});
        }
    } catch (const std::exception&) {
        // Any events pushed before the failure are discarded, so a kind ends up either fully
        // loaded or empty, never partly filled.
        events.clear();
    }
    return events;
}

std::vector<DateInterval> intervalsOf(const std::vector<EventsOfInterval::EventData>& events) {
    std::vector<DateInterval> intervals;
    intervals.reserve(events.size());
    for (const auto& event : events) intervals.push_back(event.interval);
    return intervals;
}

void removeId(std::vector<EventsOfInterval::EventData>& list, const std::string& id) {
    std::erase_if(list, [&](const EventsOfInterval::EventData& event) { return event.id == id; });
}

// What the store says of a record now: gone (missing, deleted, or the store does
// not open), there without an interval, or there with one.
struct RecordState {
    bool gone = true;
    std::optional<DateInterval> interval;
};

template <class T>
RecordState readRecord(const std::string& id) {
    try {
        // The store is opened anew on each call, so applyChanges opens it once per id change.
        auto store = statistics::openStore();
        store->refresh();
        auto record = store->object<T>(id);
        // A missing record, a deleted one and any exception all yield the default state (gone, no
        // interval), and the caller then removes the entry.
        if (!record || record->isDeleted) return {};
        return {false, intervalOf(*record)};
    } catch (const std::exception&) {
        return {};
    }
}

RecordState readRecord(Change::Kind kind, const std::string& id) {
    switch (kind) {
        case Change::Kind::alive:
            return readRecord<Alive>(id);
        case Change::Kind::pickup:
            return readRecord<Pickup>(id);
        case Change::Kind::walk:
            return readRecord<Walk>(id);
        case Change::Kind::focus:
            return readRecord<Focus>(id);
        case Change::Kind::modifiedLatestPickup:
            // modifiedLatestPickup carries no id. applyChanges handles it before reaching this
            // function; should it reach here, it reads as gone.
            break;
    }
    return {};
}

}  // namespace

std::vector<std::string> EventsOfInterval::defaultDeviceIds() {
    // This installation's id is always first, so the list has at least one entry even when the
    // related-device lookup throws or returns none.
    std::vector<std::string> ids{Settings::deviceId()};
    try {
        if (auto related = Database::getDevicesRelatedToCurrentDevice())
            ids.insert(ids.end(), related->begin(), related->end());
    } catch (const std::exception&) {
        // The store cannot say: this installation alone.
    }
    return ids;
}

EventsOfInterval::EventsOfInterval(DateInterval interval, const std::optional<std::vector<std::string>>& deviceIds)
    : interval(interval), deviceIds(deviceIds ? *deviceIds : defaultDeviceIds()) {
    std::shared_ptr<platform::ObjectStore> store;
    try {
        store = statistics::openStore();
    } catch (const std::exception&) {
        return;  // nothing can be read: four empty lists
    }
    aliveEvents = load<Alive>(*store, interval, this->deviceIds, true);
    pickupEvents = load<Pickup>(*store, interval, this->deviceIds, true);
    walkEvents = load<Walk>(*store, interval, this->deviceIds, true);
    focusEvents = load<Focus>(*store, interval, this->deviceIds, false);
}

EventsOfInterval::EventsOfInterval(DateInterval interval, const StatisticsRecords& records)
    : interval(interval), deviceIds(records.deviceIds()) {
    // When the records do not cover the interval, the whole object is replaced by a fresh store
    // load that uses the records' device ids.
    if (!records.covers(interval)) {
        *this = EventsOfInterval(interval, records.deviceIds());
        return;
    }
    using Kind = StatisticsRecords::Kind;
    aliveEvents = records.events(Kind::alive, interval);
    pickupEvents = records.events(Kind::pickup, interval);
    walkEvents = records.events(Kind::walk, interval);
    focusEvents = records.events(Kind::focus, interval);
}

std::vector<DateInterval> EventsOfInterval::alives() const {
    return intervalsOf(aliveEvents);
}

std::vector<DateInterval> EventsOfInterval::walks() const {
    return intervalsOf(walkEvents);
}

std::vector<DateInterval> EventsOfInterval::focuses() const {
    return focuses(Settings::excludeFocusTime());
}

std::vector<DateInterval> EventsOfInterval::focuses(bool excludeFocusTime) const {
    // With the setting off, focus sessions count as screen time, so no focus list is subtracted
    // anywhere.
    if (!excludeFocusTime) return {};
    return intervalsOf(focusEvents);
}

std::vector<DateInterval> EventsOfInterval::pickups() const {
    return pickups(Settings::excludeFocusTime());
}

std::vector<DateInterval> EventsOfInterval::pickups(bool excludeFocusTime) const {
    std::vector<DateInterval> used = intervalsOf(pickupEvents);
    if (!excludeFocusTime) return used;
    // DateIntervals::calculate subtracts the second list from the first. For example, a pickup
    // from 10:00 to 10:30 less a focus from 10:10 to 10:20 leaves 10:00–10:10 and 10:20–10:30.
    return DateIntervals::calculate(used, focuses(true));
}

std::vector<DateInterval> EventsOfInterval::noDatas() const {
    std::vector<DateInterval> recorded = alives();
    if (recorded.empty()) return {};
    // From the earliest start to the latest end: a change moves its entry to the end
    // of the list, so list order is not start order.
    auto whole = statistics::span(recorded);
    if (!whole) return {};
    // Subtracting the recordings from their whole span leaves the gaps. Alives at 9:00–9:10 and
    // 9:11–9:20 leave a 60 s gap, which is dropped. Alives at 9:00–9:10 and 9:15–9:20 leave a 300
    // s gap, which is kept.
    std::vector<DateInterval> gaps = DateIntervals::calculate({*whole}, recorded);
    std::erase_if(gaps, [](const DateInterval& gap) { return gap.duration() < shortestGapSeconds; });
    return gaps;
}

std::vector<DateInterval> EventsOfInterval::breaks() const {
    return breaks(Settings::excludeFocusTime());
}

std::vector<DateInterval> EventsOfInterval::breaks(bool excludeFocusTime) const {
    std::vector<DateInterval> used = pickups(excludeFocusTime);
    auto whole = statistics::span(used);  // whatever the list's order
    if (!whole) return {};
    std::vector<DateInterval> free = {*whole};
    free = DateIntervals::calculate(free, used);
    // Focus time is removed using the same setting as the pickups; with the setting off, this step
    // removes nothing.
    free = DateIntervals::calculate(free, focuses(excludeFocusTime));
    // noDatas() comes from alive events alone and does not depend on the setting.
    return DateIntervals::calculate(free, noDatas());
}

std::optional<double> EventsOfInterval::screenTime() const {
    // Reads Settings::excludeFocusTime() on every call, so the result can change between calls
    // without any change to the events.
    return statistics::roundedTotal(pickups());
}

std::optional<std::int64_t> EventsOfInterval::pickupTimes() const {
    auto used = pickups();
    if (used.empty()) return std::nullopt;
    return static_cast<std::int64_t>(used.size());
}

void EventsOfInterval::applyChanges(const std::vector<Change>& changes) {
    for (const Change& change : changes) {
        if (change.kind() == Change::Kind::modifiedLatestPickup) {
            // Of equal ends the earlier entry stays the latest.
            auto latest = pickupEvents.end();
            for (auto entry = pickupEvents.begin(); entry != pickupEvents.end(); ++entry)
                if (latest == pickupEvents.end() || entry->interval.end() > latest->interval.end()) latest = entry;
            // The change is skipped when there is no pickup, or when the new end is not after the
            // latest pickup's start, which would give an empty or reversed interval.
            if (latest == pickupEvents.end() || !(latest->interval.start() < change.end())) continue;
            // The moved pickup is clipped to the events' interval. A latest pickup at 10:00–10:05,
            // in an interval ending at 11:00, with a new end of 11:30, becomes 10:00–11:00.
            auto moved = intersection(DateInterval(latest->interval.start(), change.end()), interval);
            if (!moved) continue;
            // The id is copied first because latest points into the vector that removeId is about
            // to erase from.
            std::string id = latest->id;
            removeId(pickupEvents, id);
            pickupEvents.push_back({id, *moved});
            continue;
        }
        // Any kind other than alive, pickup or walk selects the focus list; modifiedLatestPickup
        // was already handled above.
        std::vector<EventData>& list = change.kind() == Change::Kind::alive    ? aliveEvents
                                       : change.kind() == Change::Kind::pickup ? pickupEvents
                                       : change.kind() == Change::Kind::walk   ? walkEvents
                                                                               : focusEvents;
        RecordState state = readRecord(change.kind(), change.id());
        if (state.gone) {
            removeId(list, change.id());
            continue;
        }
        // A live record without an interval keeps its existing entry, with its old interval.
        if (!state.interval) continue;
        auto clipped = intersection(*state.interval, interval);
        // A record moved out of the interval keeps its old entry until the events are built again.
        if (!clipped) continue;
        // removeId erases every entry with the id, so afterwards the id has exactly one entry,
        // placed at the end of its list.
        removeId(list, change.id());
        list.push_back({change.id(), *clipped});
    }
}

}  // namespace dorvane
