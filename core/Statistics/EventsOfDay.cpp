#include "core/Statistics/EventsOfDay.hpp"

#include <algorithm>
#include <exception>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Settings/Settings.hpp"

namespace dorvane {

using Change = EventsOfInterval::EventsChangeType;
using platform::Date;
using platform::DateInterval;

namespace {

// The record's place in time when it is live and has one.
std::optional<DateInterval> recordInterval(const Change& change) {
    switch (change.kind()) {
        case Change::Kind::alive:
            if (auto alive = Database::getAlive(change.id())) return alive->interval();
            return std::nullopt;
        case Change::Kind::pickup:
            if (auto pickup = Database::getPickup(change.id())) return pickup->interval();
            return std::nullopt;
        case Change::Kind::walk:
            if (auto walk = Database::getWalk(change.id())) return walk->interval();
            return std::nullopt;
        case Change::Kind::focus:
            if (auto focus = Database::getFocus(change.id())) return focus->interval();
            return std::nullopt;
        case Change::Kind::modifiedLatestPickup:
            break;
    }
    return std::nullopt;
}

std::vector<EventsOfInterval::Event>& listOf(EventsOfInterval& events, Change::Kind kind) {
    switch (kind) {
        case Change::Kind::alive:
            return events.alives;
        case Change::Kind::walk:
            return events.walks;
        case Change::Kind::focus:
            return events.focuses;
        default:
            return events.pickups;
    }
}

void sortByStart(std::vector<EventsOfInterval::Event>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.interval.start() < b.interval.start(); });
}

}  // namespace

EventsOfInterval EventsOfInterval::load(DateInterval interval, const std::vector<std::string>& deviceIds) {
    EventsOfInterval events(interval);
    try {
        for (const auto& id : Database::getAlives(interval, deviceIds))
            if (auto alive = Database::getAlive(id); alive && alive->interval())
                events.alives.push_back({id, *alive->interval()});
        for (const auto& id : Database::getPickups(interval, deviceIds))
            if (auto pickup = Database::getPickup(id); pickup && pickup->interval())
                events.pickups.push_back({id, *pickup->interval()});
        for (const auto& id : Database::getWalks(interval, deviceIds))
            if (auto walk = Database::getWalk(id); walk && walk->interval())
                events.walks.push_back({id, *walk->interval()});
        for (const auto& id : Database::getFocuses(interval, deviceIds))
            if (auto focus = Database::getFocus(id)) events.focuses.push_back({id, focus->interval()});
    } catch (const std::exception&) {
        return EventsOfInterval(interval);
    }
    return events;
}

void EventsOfInterval::applyChanges(const std::vector<Change>& changes) {
    for (const Change& change : changes) {
        if (change.kind() == Change::Kind::modifiedLatestPickup) {
            auto latest = std::max_element(pickups.begin(), pickups.end(), [](const auto& a, const auto& b) {
                return a.interval.end() < b.interval.end();
            });
            if (latest != pickups.end() && change.end() >= latest->interval.start())
                latest->interval = DateInterval(latest->interval.start(), change.end());
            continue;
        }
        auto& list = listOf(*this, change.kind());
        std::erase_if(list, [&](const Event& event) { return event.id == change.id(); });
        std::optional<DateInterval> found;
        try {
            found = recordInterval(change);
        } catch (const std::exception&) {
            found.reset();
        }
        if (found && found->intersects(interval)) {
            list.push_back({change.id(), *found});
            if (change.kind() != Change::Kind::focus) sortByStart(list);
        }
    }
}

EventsOfDay::EventsOfDay(Date date, const std::optional<std::vector<std::string>>& deviceIds) {
    const double offset = Settings::startOfDayScreenTime();
    Date start = dorvane::startOfDay(date) + offset;
    if (date < start) start = dorvane::startOfDay(addingDay(date, -1)) + offset;
    Date next = dorvane::startOfDay(addingDay(start, 1)) + offset;
    startOfDay = start;

    std::vector<std::string> devices;
    if (deviceIds) {
        devices = *deviceIds;
    } else {
        devices.push_back(Settings::deviceId());
        try {
            if (auto related = Database::getDevicesRelatedToCurrentDevice())
                devices.insert(devices.end(), related->begin(), related->end());
        } catch (const std::exception&) {
            // No store: this device alone.
        }
    }
    eventsOfInterval = EventsOfInterval::load(DateInterval(start, next - 0.001), devices);
}

EventsOfDay EventsOfDay::appliedChanges(const std::vector<Change>& changes) const {
    EventsOfDay copy = *this;
    copy.eventsOfInterval.applyChanges(changes);
    return copy;
}

}  // namespace dorvane
