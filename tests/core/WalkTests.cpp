/*
 * Tests the Walk and Device records: their defaults, the interval a walk spans, how related device
 * ids are added, their CSV rows, and writing them to the test store and reading them back. The
 * fixture supplies deviceId, a settable clock and openStore.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "core/Modules/Database/Walk.hpp"

using dorvane::Device;
using dorvane::Walk;
using platform::Date;

namespace {

class WalkTests : public databasetest::DatabaseTest {};

const Date t = testsupport::referenceDate();

}  // namespace

TEST_F(WalkTests, NewWalksCarryThisDeviceAndAFreshId) {
    // A default walk has no id, start or end and takes the fixture's device id; one built from two
    // dates gets a new 36-character id each time.
    Walk empty;
    EXPECT_FALSE(empty.id || empty.start || empty.end || empty.isDeleted);
    EXPECT_EQ(empty.deviceId, deviceId);
    Walk walk(t, t + 60);
    ASSERT_TRUE(walk.id);
    EXPECT_EQ(walk.id->size(), 36u);
    EXPECT_NE(walk.id, Walk(t, t + 60).id);
}

// interval() exists only when both dates are set and the start is strictly earlier: equal dates or
// a reversed pair give nothing.
TEST_F(WalkTests, IntervalNeedsTheStartStrictlyBeforeTheEnd) {
    EXPECT_FALSE(Walk(t, t).interval());
    EXPECT_FALSE(Walk(t, t - 1).interval());
    EXPECT_EQ(Walk(t, t + 1).interval(), platform::DateInterval(t, t + 1));
    Walk open(t, t + 1);
    open.start.reset();
    EXPECT_FALSE(open.interval());
}

TEST_F(WalkTests, RelatedDevicesAreAppendedOnce) {
    Device device("D-1", "iPhone");
    device.addRelatedDeviceId("D-2");
    device.addRelatedDeviceId("D-3");
    // A repeated id is skipped, but the comparison is case-sensitive, so "d-2" is added alongside
    // "D-2".
    device.addRelatedDeviceId("D-2");
    device.addRelatedDeviceId("d-2");
    EXPECT_EQ(device.deviceIds, (std::vector<std::string>{"D-2", "D-3", "d-2"}));
    EXPECT_FALSE(Device().id || Device().name || Device().lastSyncDate || Device().isDeleted);
}

TEST_F(WalkTests, CSVRows) {
    EXPECT_EQ(Walk::csvColumns(), "id,deviceId,start,end");
    Walk walk(t, t + 60);
    walk.id = "W-1";
    // Dates are quoted in the +0000 form; a walk without an id writes an empty row instead of a
    // partial one.
    EXPECT_EQ(walk.csvRecord(), "W-1,DEVICE-A,\"2024-05-01 08:30:00 +0000\",\"2024-05-01 08:31:00 +0000\"");
    walk.id.reset();
    EXPECT_EQ(walk.csvRecord(), "");

    EXPECT_EQ(Device::csvColumns(), "id,name,lastSyncDate");
    Device device("D-1", "iPhone");
    device.lastSyncDate = t - 86400;
    EXPECT_EQ(device.csvRecord(), "D-1,iPhone,\"2024-04-30 08:30:00 +0000\"");
    device.lastSyncDate.reset();
    // Without a lastSyncDate the row uses the clock at export, here 90 s past the reference time;
    // a device without a name writes an empty row.
    clock->advance(90);
    EXPECT_EQ(device.csvRecord(), "D-1,iPhone,\"2024-05-01 08:31:30 +0000\"");  // the time of the export
    device.name.reset();
    EXPECT_EQ(device.csvRecord(), "");
}

TEST_F(WalkTests, StoredAndReadBackThroughTheStore) {
    auto store = openStore();
    Walk walk(t, t + 60);
    Device device("D-1", "iPhone");
    device.addRelatedDeviceId("D-2");
    device.lastSyncDate = t;
    store->write([&] {
        store->add(walk);
        store->add(device);
    });
    // Both records read back equal to what was added, the walk by its generated id and the device
    // by its given id.
    EXPECT_EQ(store->object<Walk>(*walk.id), walk);
    EXPECT_EQ(store->object<Device>(std::string("D-1")), device);
}
