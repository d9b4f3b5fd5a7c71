/*
 * Tests the Pickup and Alive records. A new record takes the device id that is current when it is
 * made, and a fresh upper-case UUID. interval needs both ends, in order. A CSV row comes out empty
 * when id, start or end is missing. Both kinds read back equal from the store.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "platform/foundation/UUID.hpp"

using dorvane::Alive;
using dorvane::Pickup;
using platform::Date;

namespace {

class PickupTests : public databasetest::DatabaseTest {};

const Date t = testsupport::referenceDate();

}  // namespace

TEST_F(PickupTests, NewRecordsCarryThisDeviceAndFreshIds) {
    Pickup empty;
    // A default-made Pickup has no id, start or end. Only the two-date constructor assigns an id.
    EXPECT_FALSE(empty.id || empty.start || empty.end);
    EXPECT_EQ(empty.deviceId, deviceId);
    EXPECT_FALSE(empty.isIgnoredForSleepTime || empty.isDeleted);

    Pickup first(t, t + 60);
    Pickup second(t, t + 60);
    ASSERT_TRUE(first.id && second.id);
    EXPECT_NE(*first.id, *second.id);
    EXPECT_EQ(first.id->size(), 36u);
    // Going through UUID and back gives the same string, so the id is already in uuidString's
    // form.
    EXPECT_EQ(platform::UUID::fromString(*first.id)->uuidString(), *first.id);  // upper case
    EXPECT_EQ(first.deviceId, deviceId);
    EXPECT_EQ(first.start, t);
    EXPECT_EQ(first.end, t + 60);

    // Changing the setting only affects records made afterwards.
    dorvane::Settings::setDeviceId("DEVICE-B");
    EXPECT_EQ(Alive(t, t).deviceId, "DEVICE-B");
    EXPECT_EQ(Alive().deviceId, "DEVICE-B");
    EXPECT_EQ(first.deviceId, deviceId);  // taken when the record was made
}

// Equal ends give a zero-length interval. An end before the start, or a missing end, gives none.
TEST_F(PickupTests, IntervalIsAbsentOnlyWhenReversedOrIncomplete) {
    EXPECT_EQ(Pickup(t, t).interval(), platform::DateInterval(t, t));
    EXPECT_EQ(Pickup(t, t + 90).interval(), platform::DateInterval(t, t + 90));
    EXPECT_FALSE(Pickup(t, t - 1).interval());
    EXPECT_FALSE(Pickup().interval());
    EXPECT_EQ(Alive(t, t).interval(), platform::DateInterval(t, t));
    EXPECT_FALSE(Alive(t, t - 1).interval());
    Alive halfOpen(t, t + 5);
    halfOpen.end.reset();
    EXPECT_FALSE(halfOpen.interval());
}

TEST_F(PickupTests, CSVRows) {
    EXPECT_EQ(Pickup::csvColumns(), "id,deviceId,start,end, isIgnoredForSleepTime");
    EXPECT_EQ(Alive::csvColumns(), "id,deviceId,start,end");

    Pickup pickup(t, t + 3600);
    pickup.id = "P-1";
    // Dates are quoted and written with a +0000 offset, and the flag is written as false or true.
    EXPECT_EQ(pickup.csvRecord(), "P-1,DEVICE-A,\"2024-05-01 08:30:00 +0000\",\"2024-05-01 09:30:00 +0000\",false");
    pickup.isIgnoredForSleepTime = true;
    EXPECT_EQ(pickup.csvRecord().substr(pickup.csvRecord().size() - 5), ",true");

    // t + 1.5 prints 08:30:01, so the fractional second is dropped rather than rounded.
    Alive alive(t, t + 1.5);
    alive.id = "A-1";
    EXPECT_EQ(alive.csvRecord(), "A-1,DEVICE-A,\"2024-05-01 08:30:00 +0000\",\"2024-05-01 08:30:01 +0000\"");

    // Clearing any one of id, start or end makes both kinds write an empty row instead of a
    // partial one.
    for (int field = 0; field < 3; ++field) {
        Pickup incomplete = pickup;
        Alive incompleteAlive = alive;
        if (field == 0) incomplete.id.reset(), incompleteAlive.id.reset();
        if (field == 1) incomplete.start.reset(), incompleteAlive.start.reset();
        if (field == 2) incomplete.end.reset(), incompleteAlive.end.reset();
        EXPECT_EQ(incomplete.csvRecord(), "") << field;
        EXPECT_EQ(incompleteAlive.csvRecord(), "") << field;
    }
}

TEST_F(PickupTests, StoredAndReadBackThroughTheStore) {
    auto store = openStore();
    Pickup pickup(t, t + 10);
    pickup.isIgnoredForSleepTime = true;
    Alive alive(t - 100, t + 100);
    store->write([&] {
        store->add(pickup);
        store->add(alive);
    });
    EXPECT_EQ(store->object<Pickup>(*pickup.id), pickup);
    EXPECT_EQ(store->object<Alive>(*alive.id), alive);
    // The pickup is found by the not-deleted and this-device filter because isDeleted starts false
    // and deviceId is this device's.
    auto live =
        store->objects<Pickup>().filter("isDeleted != true && deviceId in %@", std::vector<std::string>{deviceId});
    EXPECT_EQ(live.records<Pickup>(), std::vector<Pickup>{pickup});
}
