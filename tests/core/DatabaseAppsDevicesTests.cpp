/*
 * Checks the database facade's app and device functions: the ids they return, the order of the
 * lists, and how deleted records read back. Each test runs Database::testStore() after the base
 * fixture's setup, and uses its clock, store, device id and put helper. The app helper fills only
 * the track id, bundle id and name of an app structure.
 */
#include "DatabaseFacadeTestSupport.hpp"

namespace Database = dorvane::Database;
using dorvane::App;
using dorvane::AppStructure;
using dorvane::Device;

namespace {

class DatabaseAppsDevicesTests : public facadetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Database::testStore();
    }
    static AppStructure app(std::int64_t trackId, const std::string& bundleId, const std::string& name) {
        AppStructure structure;
        structure.trackIdInNumber = trackId;
        structure.bundleId = bundleId;
        structure.trackName = name;
        return structure;
    }
};

}  // namespace

TEST_F(DatabaseAppsDevicesTests, AddingAnAppAgainReplacesItAtItsNewPlace) {
    // With a track id of 0 the returned id is the bundle id; otherwise it is the track id as text,
    // as "123" shows.
    EXPECT_EQ(Database::addApp(app(0, "com.apple.mobilesafari", "Safari")), "com.apple.mobilesafari");
    clock->advance(1);
    EXPECT_EQ(Database::addApp(app(123, "com.example.notes", "Notes")), "123");
    clock->advance(1);
    // Adding the same app again, one tick later, moves it behind Notes in the list and gives it
    // the later creation time.
    Database::addApp(app(0, "com.apple.mobilesafari", "Safari"));

    EXPECT_EQ(Database::getApps(), (std::vector<std::string>{"123", "com.apple.mobilesafari"}));
    EXPECT_EQ(Database::getApp("com.apple.mobilesafari")->created, platform::Date::now());
}

TEST_F(DatabaseAppsDevicesTests, ADeletedAppLeavesTheListButCanStillBeRead) {
    Database::addApp(app(123, "com.example.notes", "Notes"));
    // Deleting an id that does not exist has no visible effect.
    Database::deleteApp("MISSING");
    Database::deleteApp("123");

    EXPECT_TRUE(Database::getApps().empty());
    // The deleted app leaves getApps but can still be read by id, marked as deleted.
    auto deleted = Database::getApp("123");
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(deleted->isDeleted);
}

TEST_F(DatabaseAppsDevicesTests, BeforeStartUpThereIsNoCurrentDevice) {
    // Before createCurrentDeviceIfNeeded, each current-device call gives an empty result and
    // nothing is written to the store.
    EXPECT_FALSE(Database::getCurrentDevice());
    EXPECT_FALSE(Database::getDevicesRelatedToCurrentDevice());
    EXPECT_FALSE(Database::setCurrentDeviceLastSyncDate(platform::Date::now()));
    EXPECT_FALSE(Database::setCurrentDeviceRelation("DEVICE-B", true));
    EXPECT_TRUE(store()->objects<Device>().isEmpty());
}

TEST_F(DatabaseAppsDevicesTests, TheCurrentDeviceMergesEachDeviceOnceAndRecordsItsLastSync) {
    // A deleted record already holds the current device id, together with a relation to "GONE".
    Device stale(deviceId, "Old name");
    stale.isDeleted = true;
    stale.deviceIds = {"GONE"};
    put(stale);
    Database::createCurrentDeviceIfNeeded();
    // The new current device starts with no relations, so "GONE" is not carried over from the
    // stale record.
    EXPECT_EQ(Database::getDevicesRelatedToCurrentDevice(), std::vector<std::string>{});

    EXPECT_EQ(Database::setCurrentDeviceRelation("DEVICE-B", true), deviceId);
    // Adding the same relation twice keeps it once, and each call returns the current device id.
    EXPECT_EQ(Database::setCurrentDeviceRelation("DEVICE-B", true), deviceId);
    EXPECT_EQ(Database::setCurrentDeviceRelation("DEVICE-C", true), deviceId);
    // Removing a relation that was never added still returns the id and changes nothing.
    EXPECT_EQ(Database::setCurrentDeviceRelation("DEVICE-D", false), deviceId);
    EXPECT_EQ(Database::getDevicesRelatedToCurrentDevice(), (std::vector<std::string>{"DEVICE-B", "DEVICE-C"}));
    Database::setCurrentDeviceRelation("DEVICE-B", false);
    EXPECT_EQ(Database::getDevicesRelatedToCurrentDevice(), (std::vector<std::string>{"DEVICE-C"}));

    platform::Date synced = platform::Date::now() - 30;
    EXPECT_EQ(Database::setCurrentDeviceLastSyncDate(synced), deviceId);
    // The sync date is stored as given and reads back exactly.
    EXPECT_EQ(Database::getCurrentDevice()->lastSyncDate, synced);
}

TEST_F(DatabaseAppsDevicesTests, DeletedDevicesReadAsAbsent) {
    Device gone("GONE", "Old phone");
    gone.isDeleted = true;
    put(Device("DEVICE-B", "iPad"), gone);
    // Deleted devices are skipped by getDevices and cannot be read by getDevice.
    EXPECT_EQ(Database::getDevices(), (std::vector<std::string>{"DEVICE-B"}));
    EXPECT_FALSE(Database::getDevice("GONE"));
    EXPECT_EQ(Database::getDevice("DEVICE-B")->name, "iPad");
}
