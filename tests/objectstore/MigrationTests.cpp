// Opening a file written at an older schema version (the migration block, new
// fields at their defaults) and the compaction asked at first open.
#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectStoreTestSupport.hpp"
#include "platform/objectstore/Migration.hpp"

namespace objectstoretest {
namespace {

using platform::Migration;
using platform::ObjectStoreError;
using platform::ObjectUsageError;

// Reads one integer through a separate raw connection, so the value comes from the file on disk
// and not from the store's view. Returns -1 when the query gives no row.
std::int64_t rawInteger(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    std::int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Writes a file at an earlier schema, then reopens it at version three, with or without a
// migration block.
class MigrationTests : public ObjectStoreTest {
protected:
    std::filesystem::path oldPath() const { return root() / "old.sqlite"; }

    // The classes as an earlier version of the product declared them.
    ObjectStoreConfiguration versionOne() const {
        ObjectStoreConfiguration configuration;
        configuration.fileURL = oldPath();
        // In version one, Pickup has a note field and Tag only id and title. None of the fields
        // that version three adds exist yet.
        configuration.schemaVersion = 1;
        configuration.objectClasses = {
            std::make_shared<const ObjectSchema>(
                "Pickup", "id",
                std::vector<Property>{Property::string("id").optional(), Property::date("start").optional(),
                                      Property::date("end").optional(), Property::string("note").optional()}),
            std::make_shared<const ObjectSchema>(
                "Tag", "id",
                std::vector<Property>{Property::string("id").optional(), Property::string("title").optional()}),
        };
        return configuration;
    }
    ObjectStoreConfiguration versionThree() const {
        // The fixture's current classes at version three, pointed at the same file as
        // versionOne().
        ObjectStoreConfiguration configuration = this->configuration(3);
        configuration.fileURL = oldPath();
        return configuration;
    }

    // Three pickups, P0 and P2 with note night and P1 with day, and the tags Work and Skip. The
    // migration test derives its new fields from these.
    void writeVersionOne() {
        auto old = ObjectStore::open(versionOne());
        old->write([&] {
            const char* notes[] = {"night", "day", "night"};
            for (int index = 0; index < 3; ++index) {
                Object pickup(old->schema("Pickup"));
                pickup.setValue("id", "P" + std::to_string(index));
                pickup.setValue("start", Date(1000.0 * index));
                pickup.setValue("end", Date(1000.0 * index + 60));
                pickup.setValue("note", notes[index]);
                old->add(pickup);
            }
            for (const char* title : {"Work", "Skip"}) {
                Object tag(old->schema("Tag"));
                tag.setValue("id", std::string("T-") + title);
                tag.setValue("title", title);
                old->add(tag);
            }
        });
    }
};

TEST_F(MigrationTests, AnOlderFileIsMigratedOnceWithOldFieldsReadAndNewFieldsWritten) {
    writeVersionOne();
    int calls = 0;
    std::uint64_t seenVersion = 0;
    ObjectStoreConfiguration configuration = versionThree();
    // The block checks the old version and schema. It then fills deviceId and
    // isIgnoredForSleepTime from the old Pickup values, and syncToMindfulness from the old Tag
    // titles.
    configuration.migrationBlock = [&](Migration& migration, std::uint64_t oldVersion) {
        ++calls;
        seenVersion = oldVersion;
        EXPECT_EQ(migration.oldSchemaVersion(), 1u);
        // Session is not in the old file, so it has no old schema, and enumerating it below visits
        // nothing.
        EXPECT_FALSE(migration.oldSchema("Session"));
        migration.enumerateObjects("Pickup", [](const Object& oldObject, Object& newObject) {
            EXPECT_THROW((void)oldObject.value("isDeleted"), ObjectUsageError);  // not a field of the old file
            // A new field starts at its default before the step sets it.
            EXPECT_EQ(newObject.get<bool>("isDeleted"), false);
            newObject.setValue("deviceId", "MIGRATED-" + *oldObject.get<std::optional<std::string>>("id"));
            // P0 and P2 have night, so they become true and P1 false.
            newObject.setValue("isIgnoredForSleepTime", oldObject.get<std::optional<std::string>>("note") == "night");
        });
        migration.enumerateObjects("Tag", [](const Object& oldObject, Object& newObject) {
            newObject.setValue("syncToMindfulness", oldObject.get<std::optional<std::string>>("title") != "Skip");
        });
        int sessions = 0;
        migration.enumerateObjects("Session", [&](const Object&, Object&) { ++sessions; });
        EXPECT_EQ(sessions, 0);
    };
    {
        // Scoped so the store is destroyed before the file is read raw below.
        auto migrated = ObjectStore::open(configuration);
        // One open runs the block once, with the file's version one.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seenVersion, 1u);

        auto pickups = migrated->objects("Pickup").objects();
        // The objects come back in the order they were written.
        ASSERT_EQ(ids(pickups), (std::vector<std::string>{"P0", "P1", "P2"}));
        EXPECT_EQ(pickups[1].get<std::string>("deviceId"), "MIGRATED-P1");
        EXPECT_EQ(pickups[1].get<Date>("start"), Date(1000));
        EXPECT_EQ(pickups[0].get<bool>("isIgnoredForSleepTime"), true);
        EXPECT_EQ(pickups[1].get<bool>("isIgnoredForSleepTime"), false);
        EXPECT_EQ(pickups[2].get<bool>("isDeleted"), false);

        auto tags = migrated->objects("Tag").objects();
        ASSERT_EQ(ids(tags), (std::vector<std::string>{"T-Work", "T-Skip"}));
        EXPECT_EQ(tags[0].get<bool>("syncToMindfulness"), true);
        EXPECT_EQ(tags[1].get<bool>("syncToMindfulness"), false);
        EXPECT_EQ(tags[1].get<std::optional<std::string>>("title"), "Skip");
        // Fields without a step of their own take their declared defaults.
        EXPECT_EQ(tags[1].get<std::int64_t>("sort"), std::numeric_limits<std::int64_t>::max());
        EXPECT_EQ(tags[1].get<std::string>("colorHex"), "#FF9500");
        EXPECT_TRUE(tags[1].get<std::vector<std::int64_t>>("stateOfMindAssociationsList").empty());
        EXPECT_FALSE(tags[1].get<std::optional<platform::Data>>("notificationData"));
    }
    // user_version holds the schema version, which is now three.
    EXPECT_EQ(rawInteger(oldPath(), "PRAGMA user_version"), 3);
    // The note field is absent from version three, so it was dropped from the Pickup table.
    EXPECT_EQ(rawInteger(oldPath(), "SELECT count(*) FROM pragma_table_info('class_Pickup') WHERE name = 'note'"), 0);

    // Opened again at the same version, nothing migrates.
    auto again = ObjectStore::open(configuration);
    // The file is already at this version, so no migration runs, and the migrated flag is still
    // set on the two night pickups.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(again->objects("Pickup").filter("isIgnoredForSleepTime == true").count(), 2u);
}

// The block writes into objects and then throws. The open must rethrow and roll everything back.
TEST_F(MigrationTests, AFailingMigrationLeavesTheFileAsItWas) {
    writeVersionOne();
    ObjectStoreConfiguration configuration = versionThree();
    configuration.migrationBlock = [](Migration& migration, std::uint64_t) {
        migration.enumerateObjects(
            "Pickup", [](const Object&, Object& newObject) { newObject.setValue("deviceId", "half-way"); });
        throw std::runtime_error("migration step failed");
    };
    EXPECT_THROW(ObjectStore::open(configuration), std::runtime_error);
    // Still version one and no deviceId column, so the half-done step left nothing in the file.
    EXPECT_EQ(rawInteger(oldPath(), "PRAGMA user_version"), 1);
    EXPECT_EQ(rawInteger(oldPath(), "SELECT count(*) FROM pragma_table_info('class_Pickup') WHERE name = 'deviceId'"),
              0);
    // The old schema still opens the file and reads its data, the night notes included.
    auto old = ObjectStore::open(versionOne());
    EXPECT_EQ(old->objects("Pickup").count(), 3u);
    EXPECT_EQ(old->objects("Pickup").filter("note == %@", "night").count(), 2u);
}

// oldPath() does not exist yet, so this first open creates the file at version three.
TEST_F(MigrationTests, ANewFileIsNotMigratedAndANewerFileIsRefused) {
    int calls = 0;
    ObjectStoreConfiguration configuration = versionThree();
    configuration.migrationBlock = [&](Migration&, std::uint64_t) { ++calls; };
    ObjectStore::open(configuration);
    // A fresh file has nothing to migrate.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(rawInteger(oldPath(), "PRAGMA user_version"), 3);

    ObjectStoreConfiguration older = versionThree();
    // Opening a newer file with an older schema version must fail rather than read it.
    older.schemaVersion = 2;
    try {
        ObjectStore::open(older);
        ADD_FAILURE() << "a file of version 3 opened at version 2";
    } catch (const ObjectStoreError& error) {
        EXPECT_EQ(error.code(), SQLITE_MISMATCH);
    }
}

TEST_F(MigrationTests, ReopeningAFileWithItsSchemaWritesNothing) {
    writeVersionOne();
    sqlite3* watcher = nullptr;
    ASSERT_EQ(sqlite3_open(oldPath().c_str(), &watcher), SQLITE_OK);
    auto dataVersion = [&] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(watcher, "PRAGMA data_version", -1, &statement, nullptr);
        sqlite3_step(statement);
        auto version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return version;
    };
    auto before = dataVersion();
    EXPECT_EQ(ObjectStore::open(versionOne())->objects("Pickup").count(), 3u);
    EXPECT_EQ(dataVersion(), before);  // no other connection committed
    ObjectStore::open(versionThree());
    // Opening at version three migrates the file, which commits.
    EXPECT_NE(dataVersion(), before);
    sqlite3_close(watcher);
}

// Records each total and used size the compaction block is asked about, and answers with a fixed
// value.
class CompactionTests : public ObjectStoreTest {
protected:
    std::filesystem::path compactPath() const { return root() / "compact.sqlite"; }
    ObjectStoreConfiguration compacting(bool answer) {
        ObjectStoreConfiguration configuration = this->configuration();
        configuration.fileURL = compactPath();
        // Captures this, so asked collects the calls from every store opened with such a
        // configuration.
        configuration.shouldCompactOnLaunch = [this, answer](std::uint64_t total, std::uint64_t used) {
            asked.emplace_back(total, used);
            return answer;
        };
        return configuration;
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> asked;
};

TEST_F(CompactionTests, TheBlockGetsPageBasedSizesAtFirstOpenAndItsAnswerIsFollowed) {
    {
        auto filled = ObjectStore::open(compacting(false));
        filled->write([&] {
            // Long ids make each pickup large, so the file grows to many pages.
            for (int index = 0; index < 3000; ++index) {
                filled->add(pickup(std::string(200, 'x') + std::to_string(index), "A", Date(index), Date(index + 1)));
            }
        });
        // Only start values 0 to 10 stay, which is 11 pickups. The rest becomes free pages.
        filled->write([&] { filled->remove(filled->objects("Pickup").filter("start > %@", Date(10))); });
    }
    auto pageSize = static_cast<std::uint64_t>(rawInteger(compactPath(), "PRAGMA page_size"));
    auto pages = static_cast<std::uint64_t>(rawInteger(compactPath(), "PRAGMA page_count"));
    auto freePages = static_cast<std::uint64_t>(rawInteger(compactPath(), "PRAGMA freelist_count"));
    // More than half the pages are free, enough for the size checks at the end.
    ASSERT_GT(freePages, pages / 2);
    // Both sizes are bytes counted in whole pages. The total counts every page, and used leaves
    // out the free list.
    std::pair<std::uint64_t, std::uint64_t> expected{pages * pageSize, (pages - freePages) * pageSize};
    ASSERT_EQ(asked.size(), 1u);  // the new file

    {
        auto declined = ObjectStore::open(compacting(false));
        // Opening it again while it is open asks nothing.
        std::thread([&] { ObjectStore::open(compacting(false)); }).join();
    }
    // Only the outer open asked, and it got the page-based sizes.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], expected);
    // A declined compaction leaves the page count as it was.
    EXPECT_EQ(static_cast<std::uint64_t>(rawInteger(compactPath(), "PRAGMA page_count")), pages);

    {
        auto compacted = ObjectStore::open(compacting(true));
        // Compaction keeps the 11 remaining pickups.
        EXPECT_EQ(compacted->objects("Pickup").count(), 11u);
    }
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2], expected);
    // After compaction the free list is empty. The file is well under its old page count, and
    // under half its old byte size.
    EXPECT_EQ(rawInteger(compactPath(), "PRAGMA freelist_count"), 0);
    EXPECT_LT(static_cast<std::uint64_t>(rawInteger(compactPath(), "PRAGMA page_count")), pages - freePages / 2);
    EXPECT_LT(std::filesystem::file_size(compactPath()), expected.first / 2);
}

}  // namespace
}  // namespace objectstoretest
