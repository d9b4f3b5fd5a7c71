#pragma once
// The events of one statistics day as the store reads them: the alive, pickup,
// walk and focus records touching the day, and the patch a store write applies
// to them. Plain values, safe to copy between threads; building or patching reads
// the store on the calling thread.
//
// MINIMAL: only what the store's cache of today needs (the events themselves and
// their patching). Sleep, the first and last pickup of the night and every figure
// computed from the events belong to the statistics and replace this file.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.hpp"

namespace dorvane {

class EventsOfInterval {
public:
    // `EventsOfInterval.EventsChangeType`: one written record, named by id (or the
    // new end of the latest pickup).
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

    // One record's place in time.
    struct Event {
        std::string id;
        platform::DateInterval interval;
        bool operator==(const Event&) const = default;
    };

    EventsOfInterval() = default;
    explicit EventsOfInterval(platform::DateInterval interval) : interval(interval) {}
    // The live records of the devices touching the interval, each list by start
    // (focus records in the store's order). A store that cannot be read gives none.
    static EventsOfInterval load(platform::DateInterval interval, const std::vector<std::string>& deviceIds);

    // For each id change, re-reads that record: a live record touching the
    // interval enters or replaces its entry; a deleted, missing or outside one
    // leaves its list. modifiedLatestPickup moves the end of the latest pickup.
    void applyChanges(const std::vector<EventsChangeType>& changes);

    platform::DateInterval interval;
    std::vector<Event> alives;
    std::vector<Event> pickups;
    std::vector<Event> walks;
    std::vector<Event> focuses;

    bool operator==(const EventsOfInterval&) const = default;
};

struct EventsOfDay {
    // The statistics day containing the date (it starts
    // Settings::startOfDayScreenTime() seconds after a calendar midnight) with its
    // events; without device ids, those of this device and the devices merged
    // with it. Never fails: a store that cannot be read gives no events.
    EventsOfDay(platform::Date date, const std::optional<std::vector<std::string>>& deviceIds);

    // A copy with the changes applied to its events in one pass.
    EventsOfDay appliedChanges(const std::vector<EventsOfInterval::EventsChangeType>& changes) const;
    EventsOfDay appliedChange(const EventsOfInterval::EventsChangeType& change) const {
        return appliedChanges({change});
    }

    platform::Date startOfDay;
    EventsOfInterval eventsOfInterval;
};

}  // namespace dorvane
