#include <sys/stat.h>

#include <cstdlib>

#include "DatabaseFacadeTestSupport.hpp"

namespace Database = dorvane::Database;
namespace fs = std::filesystem;
using dorvane::Alive;
using dorvane::Device;
using dorvane::Focus;
using dorvane::Pickup;
using dorvane::Tag;
using dorvane::Walk;
using facadetest::Posts;
using platform::Date;

namespace {

class DatabaseResetExportTests : public facadetest::StoreTest {
protected:
    // TMPDIR is redirected before the store is opened and seeded. The export tests expect the
    // current device row and the default tags that setupStoreData leaves behind.
    void SetUp() override {
        StoreTest::SetUp();
        // The process's temporary directory, inside the test's root.
        fs::create_directories(root() / "tmp");
        setenv("TMPDIR", (root() / "tmp").c_str(), 1);
        Database::testStore();
        Database::setupStoreData();
    }
    void TearDown() override {
        // Unset so the redirected directory does not carry into later tests.
        unsetenv("TMPDIR");
        StoreTest::TearDown();
    }
    template <class T>
    static T record(const std::string& id, const std::string& device) {
        // Each record spans from 600 s to 300 s before now on the virtual clock.
        T value(Date::now() - 600, Date::now() - 300);
        value.id = id;
        value.deviceId = device;
        return value;
    }
    static Focus focus(const std::string& id, const std::string& device, const std::string& tagId) {
        Focus value(id, Date::now() - 600, Date::now() - 300, tagId, 300, 300, std::nullopt, std::nullopt,
                    std::nullopt);
        value.deviceId = device;
        return value;
    }
    template <class T>
    static bool isDeleted(const std::string& id) {
        // Dereferences the stored record, so the id must exist.
        return stored<T>(id)->isDeleted;
    }
    static std::string readText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static unsigned mode(const fs::path& path) {
        struct stat status {};
        // lstat reads the path's own mode, and only the permission bits are kept.
        EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
        return status.st_mode & 0777;
    }
};

}  // namespace

// A reset for this device only marks its own pickups, walks and alives deleted. It leaves
// DEVICE-B's records and every focus live, and it rebuilds today's events, which posts
// dateOfTodayDidChange. The second call, for all devices, deletes the rest.
TEST_F(DatabaseResetExportTests, ScreenTimeResetForThisDeviceLeavesOtherDevicesRecordsLive) {
    put(record<Pickup>("P-MINE", deviceId), record<Pickup>("P-OTHER", "DEVICE-B"), record<Walk>("W-MINE", deviceId),
        record<Walk>("W-OTHER", "DEVICE-B"), record<Alive>("A-MINE", deviceId), record<Alive>("A-OTHER", "DEVICE-B"),
        focus("F-MINE", deviceId, "working"));
    Posts dates(Database::NotificationName::dateOfTodayDidChange());

    auto reset = Database::resetScreentimeData(true);
    settle(reset);
    ASSERT_TRUE(reset.isFulfilled());
    EXPECT_TRUE(isDeleted<Pickup>("P-MINE") && isDeleted<Walk>("W-MINE") && isDeleted<Alive>("A-MINE"));
    EXPECT_FALSE(isDeleted<Pickup>("P-OTHER") || isDeleted<Walk>("W-OTHER") || isDeleted<Alive>("A-OTHER"));
    EXPECT_FALSE(isDeleted<Focus>("F-MINE"));
    pumpUntil([&] { return dates.count() == 1; });  // today's events were rebuilt

    settle(Database::resetScreentimeData(false));
    EXPECT_TRUE(isDeleted<Pickup>("P-OTHER") && isDeleted<Walk>("W-OTHER") && isDeleted<Alive>("A-OTHER"));
}

// A focus reset for this device keeps tags and other devices' focuses. A reset for all devices
// deletes every focus and every tag, then revives the three default tags, so the live tag list is
// exactly default, working and studying.
TEST_F(DatabaseResetExportTests, FocusResetForAllDevicesDeletesEveryTagAndRevivesTheDefaultOnes) {
    Tag custom("CUSTOM", "Custom", "⭐️", platform::Color(), false, 5);
    put(custom, focus("F-MINE", deviceId, "CUSTOM"), focus("F-OTHER", "DEVICE-B", "working"));

    settle(Database::resetFocusData(true));
    EXPECT_TRUE(isDeleted<Focus>("F-MINE"));
    EXPECT_FALSE(isDeleted<Focus>("F-OTHER"));
    EXPECT_TRUE(Database::getTag("CUSTOM"));

    auto reset = Database::resetFocusData(false);
    settle(reset);
    ASSERT_TRUE(reset.isFulfilled());
    EXPECT_TRUE(isDeleted<Focus>("F-OTHER"));
    EXPECT_TRUE(isDeleted<Tag>("CUSTOM"));
    EXPECT_EQ(Database::getTags(false, false), (std::vector<std::string>{"default", "working", "studying"}));
}

TEST_F(DatabaseResetExportTests, AResetOfAnUnopenableStoreIsRejectedAndErasesNothing) {
    put(record<Pickup>("P", deviceId));
    // An empty default configuration leaves nothing to open, so the reset promise is rejected.
    // Restoring the configuration shows the pickup is still live.
    platform::ObjectStoreConfiguration::setDefaultConfiguration({});
    auto reset = Database::resetScreentimeData(false);
    settle(reset);
    EXPECT_TRUE(reset.isRejected());
    Database::configureStore();
    EXPECT_FALSE(isDeleted<Pickup>("P"));
}

// The soft-deleted pickup and the pickup without an id must not appear, so each file holds one row
// per live record with an id. The 0.4 s advance gives P1's start a fractional offset that the last
// check looks for.
TEST_F(DatabaseResetExportTests, ExportWritesSixPrivateFilesOfTheLiveRecords) {
    Tag custom("CUSTOM", "Read, then write", "📖", platform::Color(), false, 5);
    Pickup deleted = record<Pickup>("P-DELETED", deviceId);
    deleted.isDeleted = true;
    put(custom, record<Pickup>("P1", deviceId), deleted, record<Alive>("A1", deviceId), record<Walk>("W1", "DEVICE-B"),
        focus("F1", deviceId, "CUSTOM"));
    auto handle = store();
    handle->write([&] {  // a stored pickup without an id has no row
        platform::Object object(Pickup::objectSchema());
        object.setValue("start", Date::now());
        object.setValue("end", Date::now());
        handle->add(object);
    });
    handle.reset();
    clock->advance(0.4);
    // The time stamp taken now must match the one the export puts in every file name, since the
    // clock does not move until settle.
    const std::string stamp = Date::now().description();

    auto exported = Database::exportCSVFile();
    settle(exported);
    ASSERT_TRUE(exported.isFulfilled());
    auto files = *exported.fulfilledValue();

    // Files come back in this class-name order, one per class, each named stamp-Class.csv in a
    // fresh folder under the redirected TMPDIR.
    const std::vector<std::string> names = {"Alive", "Device", "Focus", "Pickup", "Tag", "Walk"};
    ASSERT_EQ(files.size(), names.size());
    fs::path folder = files[0].parent_path();
    EXPECT_EQ(folder.parent_path(), root() / "tmp");
    // The folder is private to the owner (0700) and each file is owner read-write only (0600).
    EXPECT_EQ(mode(folder), 0700u);
    for (std::size_t index = 0; index < names.size(); ++index) {
        EXPECT_EQ(files[index], folder / (stamp + "-" + names[index] + ".csv"));
        EXPECT_EQ(mode(files[index]), 0600u) << files[index];
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 6);

    auto expected = [](const std::string& header, const std::vector<std::string>& rows) {
        std::string text = header;
        for (const auto& row : rows) text += "\n" + row;
        return text;
    };
    EXPECT_EQ(readText(files[0]), expected("id,deviceId,start,end", {stored<Alive>("A1")->csvRecord()}));
    EXPECT_EQ(readText(files[1]), expected("id,name,lastSyncDate", {Database::getCurrentDevice()->csvRecord()}));
    EXPECT_EQ(readText(files[2]),
              expected("id,deviceId,tagId,start,end,goal,progress", {stored<Focus>("F1")->csvRecord()}));
    EXPECT_EQ(readText(files[3]),
              expected("id,deviceId,start,end, isIgnoredForSleepTime", {stored<Pickup>("P1")->csvRecord()}));
    std::vector<std::string> tagRows;
    // All stored tags in store order, including the defaults seeded in SetUp, each giving one row.
    for (const Tag& tag : store()->objects<Tag>().records<Tag>()) tagRows.push_back(tag.csvRecord());
    EXPECT_EQ(readText(files[4]), expected("id,created,title,emoji,isDefault", tagRows));
    EXPECT_EQ(readText(files[5]), expected("id,deviceId,start,end", {stored<Walk>("W1")->csvRecord()}));
    // P1 started at the put time minus 600 s. After the 0.4 s advance that is now minus 600.4 s,
    // written quoted in the Pickup file.
    EXPECT_NE(readText(files[3]).find("\"" + Date::now().addingTimeInterval(-600.4).description() + "\""),
              std::string::npos);
}

TEST_F(DatabaseResetExportTests, AnEmptyStoreExportsTheHeadersAloneAndEachExportHasItsOwnFolder) {
    auto handle = store();
    handle->write([&] {
        // Marking every Tag and Device row deleted leaves each export file with its header line
        // alone.
        for (const char* className : {"Tag", "Device"}) handle->setValue(handle->objects(className), "isDeleted", true);
    });
    handle.reset();

    // Two exports started back to back must each get their own folder, and the second must leave
    // the first one's files in place.
    auto first = Database::exportCSVFile();
    auto second = Database::exportCSVFile();
    settle(first);
    settle(second);
    auto files = *first.fulfilledValue();
    EXPECT_EQ(readText(files[1]), "id,name,lastSyncDate");
    EXPECT_EQ(readText(files[3]), "id,deviceId,start,end, isIgnoredForSleepTime");
    EXPECT_EQ(readText(files[4]), "id,created,title,emoji,isDefault");
    EXPECT_NE(second.fulfilledValue()->front().parent_path(), files.front().parent_path());
    EXPECT_TRUE(fs::exists(files.front()));  // an export never removes an earlier one
}
