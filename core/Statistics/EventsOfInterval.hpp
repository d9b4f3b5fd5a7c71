#pragma once
// `EventsOfInterval`: the raw material of every screen-time figure. For one interval
// and a set of devices it loads, once, the alive, pickup, walk and focus records
// that touch the interval, keeps each record's id and its interval clipped to the
// interval, and derives the lists the statistics work on: recording, phone use,
// walking, focus sessions, gaps in recording and breaks. The store's writes patch a
// loaded value with EventsChangeType changes instead of loading it again.
//
// A plain value: copies are independent and nothing refers back to the store. The
// derived lists are computed on every call (Settings::excludeFocusTime() is read
// each time). Loading and applyChanges() read the store on the calling thread, so
// they run where the store may be used; nothing throws.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.hpp"

namespace dorvane {

class StatisticsRecords;

class EventsOfInterval {
public:
    // `EventsOfInterval.EventsChangeType`: one written record, named by id (its new
    // state is read from the store), or the new end of the latest pickup.
    class EventsChangeType {
    public:
        enum class Kind { alive, pickup, modifiedLatestPickup, walk, focus };

        static EventsChangeType alive(std::string id) { return {Kind::alive, std::move(id)}; }
        static EventsChangeType pickup(std::string id) { return {Kind::pickup, std::move(id)}; }
        static EventsChangeType modifiedLatestPickup(platform::Date end) { return {Kind::modifiedLatestPickup, end}; }
        static EventsChangeType walk(std::string id) { return {Kind::walk, std::move(id)}; }
        static EventsChangeType focus(std::string id) { return {Kind::focus, std::move(id)}; }

        Kind kind() const { return kind_; }
        // The record's id; REQUIRES: kind() is not modifiedLatestPickup.
        const std::string& id() const { return std::get<std::string>(payload_); }
        // REQUIRES: kind() is modifiedLatestPickup.
        platform::Date end() const { return std::get<platform::Date>(payload_); }

        bool operator==(const EventsChangeType&) const = default;

    private:
        EventsChangeType(Kind kind, std::variant<std::string, platform::Date> payload)
            : kind_(kind), payload_(std::move(payload)) {}
        Kind kind_;
        std::variant<std::string, platform::Date> payload_;
    };

    // `EventsOfInterval.EventData`: a record's id and its interval intersected with
    // the events' interval (zero-length when the record only touches an end).
    struct EventData {
        std::string id;
        platform::DateInterval interval;
        bool operator==(const EventData&) const = default;
    };

    // No interval, no devices, no events.
    EventsOfInterval() = default;
    // Loads the live records of the devices whose start or end lies in the interval
    // (both ends included; a record spanning the whole interval is not loaded):
    // alive, pickup and walk records by start without those of no positive
    // duration, focus records in the store's order. Without device ids: this
    // installation (Settings::deviceId()) followed by the devices merged with it. A
    // kind whose query fails stays empty.
    EventsOfInterval(platform::DateInterval interval, const std::optional<std::vector<std::string>>& deviceIds);
    // The same events selected from records read beforehand for a span holding the
    // interval (their devices); from the store when the span does not hold it.
    EventsOfInterval(platform::DateInterval interval, const StatisticsRecords& records);

    // This installation followed by the devices merged with it; this installation
    // alone when the store cannot say.
    static std::vector<std::string> defaultDeviceIds();

    // Derived lists, in list order unless said otherwise.
    std::vector<platform::DateInterval> alives() const;
    // Phone use: the pickups, less the focus sessions when focus time is excluded
    // from screen time (then sorted, zero-length pieces dropped).
    std::vector<platform::DateInterval> pickups() const;
    std::vector<platform::DateInterval> walks() const;
    // The focus sessions when focus time is excluded from screen time, else none.
    std::vector<platform::DateInterval> focuses() const;
    // Gaps of 120 s or more between the earliest and the latest recording, in any
    // list order.
    std::vector<platform::DateInterval> noDatas() const;
    // Time between the earliest and the latest pickup (in any list order) in which
    // the phone was not in use, no (excluded) focus session ran and recording had no gap.
    std::vector<platform::DateInterval> breaks() const;
    // The sum of the pickups' durations, each rounded to whole seconds; none
    // without pickups.
    std::optional<double> screenTime() const;
    // The number of pickups (a pickup split by a focus session counts twice); none
    // without pickups.
    std::optional<std::int64_t> pickupTimes() const;

    // Applies the changes in order. An id change reads that record: a live record
    // touching the interval replaces its entry at the end of its list; a missing or
    // deleted one (or a store that cannot be opened) removes it; a record without
    // an interval or no longer touching the interval leaves the list as it is.
    // modifiedLatestPickup(end) moves the end of the pickup that ends last.
    void applyChanges(const std::vector<EventsChangeType>& changes);

    // The same lists with the setting given instead of read; for callers that
    // compute several figures from one reading of it.
    std::vector<platform::DateInterval> pickups(bool excludeFocusTime) const;
    std::vector<platform::DateInterval> focuses(bool excludeFocusTime) const;
    std::vector<platform::DateInterval> breaks(bool excludeFocusTime) const;

    platform::DateInterval interval;
    std::vector<std::string> deviceIds;
    std::vector<EventData> aliveEvents;
    std::vector<EventData> pickupEvents;
    std::vector<EventData> walkEvents;
    std::vector<EventData> focusEvents;

    bool operator==(const EventsOfInterval&) const = default;
};

}  // namespace dorvane
