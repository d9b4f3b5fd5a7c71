/*
 * Cleans up bad records already in the store: it soft-deletes interval records that are empty or
 * lie in the future, and collapses focus records that were recorded twice. clearAlivePickupWalk()
 * works with store queries inside one write. clearFocuses() reads and groups the records in memory
 * first, then sets the flag on the losers in one write. Neither function changes today's cached
 * events.
 */
#include "core/Modules/Database/DatabaseHousekeeping.hpp"

#include <cmath>

#include "core/Modules/Database/DatabaseInternal.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Walk.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "core/Modules/Settings/Settings.hpp"

namespace dorvane::Database {

using platform::Date;
using platform::Object;
using platform::ObjectStore;

namespace {

// Start-date gap below which two focus records count as one session recorded twice.
constexpr double duplicateStartSeconds = 1.0;

template <class T>
void deleteInvalidIntervals(ObjectStore& store, const std::string& deviceId, Date now) {
    // "isDeleted != true" also matches records whose flag is null, and "deviceId ==" limits the
    // cleanup to the given device's records.
    auto mine = store.objects<T>().filter("isDeleted != true && deviceId == %@", deviceId);
    // The two rules are separate updates: a reversed record that also ends in the future just gets
    // the flag twice.
    store.setValue(mine.filter("start >= end"), "isDeleted", true);
    store.setValue(mine.filter("end > %@", now), "isDeleted", true);
}

}  // namespace

void clearAlivePickupWalk() {
    auto store = detail::openStore();
    // Taken once, before the write, so all three classes are judged against the same cutoff.
    Date now = Date::now();
    const std::string deviceId = Settings::deviceId();
    // All three classes are flagged in one transaction.
    store->write([&] {
        deleteInvalidIntervals<Alive>(*store, deviceId, now);
        deleteInvalidIntervals<Pickup>(*store, deviceId, now);
        deleteInvalidIntervals<Walk>(*store, deviceId, now);
    });
}

void clearFocuses() {
    auto store = detail::openStore();
    std::vector<Object> focuses;
    for (const Object& focus : store->objects<Focus>().filter("isDeleted != true")) {
        // Records with no id cannot be told apart in the retained check below, so they are kept
        // out of the grouping altogether.
        if (detail::textId(focus) && !focus.value("start").isNull() && !focus.value("end").isNull())
            focuses.push_back(focus);
    }
    auto start = [](const Object& focus) { return focus.get<Date>("start"); };
    auto end = [](const Object& focus) { return focus.get<Date>("end"); };

    // Pointers into focuses. They stay valid because the vector is never resized after it is
    // filled.
    std::vector<const Object*> retained;
    for (const Object& focus : focuses) {
        // A focus is compared only with the records currently retained. Example: A at 0 s ends 60
        // s, B at 0.8 s ends 50 s, C at 1.6 s ends 40 s. B replaces A, then C is within 1 s of B
        // and replaces it. Only C survives, even though A and C are 1.6 s apart.
        auto kept = std::find_if(retained.begin(), retained.end(), [&](const Object* other) {
            return std::fabs(start(*other) - start(focus)) < duplicateStartSeconds;
        });
        if (kept == retained.end()) {
            retained.push_back(&focus);
        } else if (end(**kept) > end(focus)) {
            retained.erase(kept);
            retained.push_back(&focus);
        }
    }
    std::vector<const Object*> removed;
    for (const Object& focus : focuses) {
        // Matched by id, not by pointer. So every record sharing a retained record's id is also
        // kept.
        bool isRetained = std::any_of(retained.begin(), retained.end(), [&](const Object* kept) {
            return detail::textId(*kept) == detail::textId(focus);
        });
        if (!isRetained) removed.push_back(&focus);
    }
    if (removed.empty()) return;
    log().debug([&] { return "focusesToRemove: " + std::to_string(removed.size()); });
    store->write([&] {
        for (const Object* focus : removed) {
            Object copy = *focus;
            store->setValue(copy, "isDeleted", true);
        }
    });
}

}  // namespace dorvane::Database
