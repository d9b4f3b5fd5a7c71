#include "core/Modules/Database/DatabaseResets.hpp"

#include <functional>

#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/DatabaseInternal.hpp"
#include "core/Modules/Settings/Settings.hpp"

namespace dorvane::Database {

using platform::ObjectStore;
using platform::Promise;
using platform::Results;

namespace {

// The records a reset erases: of every device, or of the running one.
Results erased(Results all, bool onlyCurrentDevice) {
    if (onlyCurrentDevice) return all.filter("isDeleted != true && deviceId == %@", Settings::deviceId());
    return all.filter("isDeleted != true");
}

// The reset's own step and the start-up data on the store's queue, then today's
// events rebuilt from the main queue.
Promise<void> runReset(std::function<void()> step) {
    return Promise<void>::value()
        .then(queue().queue(),
              [step = std::move(step)] {
                  step();
                  setupStoreData();
              })
        .then([] { refreshEventsOfToday(); });
}

}  // namespace

Promise<void> resetScreentimeData(bool onlyCurrentDevice) {
    return runReset([onlyCurrentDevice] {
        auto store = detail::openStore();
        store->write([&] {
            store->setValue(erased(store->objects<Alive>(), onlyCurrentDevice), "isDeleted", true);
            store->setValue(erased(store->objects<Walk>(), onlyCurrentDevice), "isDeleted", true);
            store->setValue(erased(store->objects<Pickup>(), onlyCurrentDevice), "isDeleted", true);
        });
    });
}

Promise<void> resetFocusData(bool onlyCurrentDevice) {
    return runReset([onlyCurrentDevice] {
        auto store = detail::openStore();
        store->write([&] { store->setValue(erased(store->objects<Focus>(), onlyCurrentDevice), "isDeleted", true); });
        if (onlyCurrentDevice) return;
        // Tags belong to every device; setupStoreData() brings the default ones back.
        store->write([&] { store->setValue(store->objects<Tag>().filter("isDeleted != true"), "isDeleted", true); });
    });
}

}  // namespace dorvane::Database
