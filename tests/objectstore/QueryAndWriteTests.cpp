// Sorting, insertion order, lookups, aggregates and the write operations of a
// handle, over real files.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectStoreTestSupport.hpp"

namespace objectstoretest {
namespace {

using platform::ObjectStoreError;
using platform::ObjectUsageError;
using Ids = std::vector<std::string>;

class QueryAndWriteTests : public ObjectStoreTest {
protected:
    static Date at(double hours) { return Date(757382400 + hours * 3600); }

    // Runs SQL on a connection of its own, as another tool would.
    void rawSql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storePath().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(result, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    std::vector<std::string> rawColumn(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(storePath().c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        std::vector<std::string> values;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return values;
    }
};

TEST_F(QueryAndWriteTests, TheLastAppliedSortLeadsAndInsertionOrderBreaksTies) {
    addAll(*store, {tag("c", 2), tag("default", std::numeric_limits<std::int64_t>::min(), true), tag("a", 0),
                    tag("b2", 1), tag("b1", 1), tag("x", 5, true)});
    auto live = store->objects("Tag").filter("isDeleted != true");
    EXPECT_EQ(ids(live.sorted("sort").sorted("isDefault", false)), (Ids{"default", "x", "a", "b2", "b1", "c"}));
    EXPECT_EQ(ids(live.sorted("isDefault", false).sorted("sort")), (Ids{"default", "a", "b2", "b1", "c", "x"}));
    EXPECT_EQ(ids(live.sorted("sort", false)), (Ids{"x", "c", "b2", "b1", "a", "default"}));
    EXPECT_EQ(ids(live), (Ids{"c", "default", "a", "b2", "b1", "x"}));

    auto ordered = live.sorted("sort").sorted("isDefault", false);
    EXPECT_EQ(ordered.first()->primaryKey(), PropertyValue("default"));
    EXPECT_EQ(ordered.last()->primaryKey(), PropertyValue("c"));
    EXPECT_EQ(ordered.at(3).primaryKey(), PropertyValue("b2"));
    EXPECT_THROW((void)ordered.at(6), std::out_of_range);
    Ids iterated;
    for (const Object& object : ordered) iterated.push_back(*object.get<std::optional<std::string>>("id"));
    EXPECT_EQ(iterated, ids(ordered));
}

TEST_F(QueryAndWriteTests, AReplacedObjectKeepsItsPlaceAndARemovedOneComesBackLast) {
    addAll(*store, {pickup("a", "A", at(1), at(2)), pickup("b", "A", at(3), at(4)), pickup("c", "A", at(5), at(6))});
    store->write([&] { store->add(pickup("b", "B", at(7), at(8)), ObjectStore::UpdatePolicy::all); });
    EXPECT_EQ(ids(store->objects("Pickup")), (Ids{"a", "b", "c"}));
    auto replaced = *store->object("Pickup", "b");
    EXPECT_EQ(replaced.get<std::string>("deviceId"), "B");
    EXPECT_EQ(replaced.get<Date>("start"), at(7));

    store->write([&] { store->remove(replaced); });
    EXPECT_FALSE(store->object("Pickup", "b"));
    addAll(*store, {pickup("b", "A", at(3), at(4))});
    EXPECT_EQ(ids(store->objects("Pickup")), (Ids{"a", "c", "b"}));

    try {
        store->write([&] { store->add(pickup("a", "A", at(1), at(2)), ObjectStore::UpdatePolicy::error); });
        ADD_FAILURE() << "a second object with the same key was stored";
    } catch (const ObjectStoreError& error) {
        EXPECT_EQ(error.code(), SQLITE_CONSTRAINT);
    }
    EXPECT_EQ(store->objects("Pickup").count(), 3u);
}

TEST_F(QueryAndWriteTests, AnUpsertWritesOnlyThePropertiesThatDiffer) {
    Object original = tag("t", 4);
    original.setValue("emoji", "💡");
    addAll(*store, {original});
    // Triggers name every column an UPDATE writes, changed or not.
    rawSql(
        "CREATE TABLE written (name TEXT);"
        "CREATE TRIGGER title AFTER UPDATE OF title ON class_Tag BEGIN INSERT INTO written VALUES ('title'); END;"
        "CREATE TRIGGER emoji AFTER UPDATE OF emoji ON class_Tag BEGIN INSERT INTO written VALUES ('emoji'); END;"
        "CREATE TRIGGER sort AFTER UPDATE OF sort ON class_Tag BEGIN INSERT INTO written VALUES ('sort'); END;");

    Object retitled = original;
    retitled.setValue("title", "Reading");
    store->write([&] { store->add(retitled, ObjectStore::UpdatePolicy::modified); });
    EXPECT_EQ(rawColumn("SELECT name FROM written"), (Ids{"title"}));
    store->write([&] { store->add(retitled, ObjectStore::UpdatePolicy::modified); });
    EXPECT_EQ(rawColumn("SELECT name FROM written"), (Ids{"title"}));
    EXPECT_EQ(*store->object("Tag", "t"), retitled);

    store->write([&] { store->add(retitled, ObjectStore::UpdatePolicy::all); });
    EXPECT_EQ(rawColumn("SELECT name FROM written ORDER BY name"), (Ids{"emoji", "sort", "title", "title"}));

    // A new key is simply added.
    store->write([&] { store->add(tag("u", 1), ObjectStore::UpdatePolicy::modified); });
    EXPECT_EQ(ids(store->objects("Tag")), (Ids{"t", "u"}));
}

TEST_F(QueryAndWriteTests, LookupByPrimaryKeyFindsDeletedObjectsAndChecksTheKeyType) {
    addAll(*store, {pickup("live", "A", at(1), at(2)), pickup("gone", "A", at(3), at(4), true)});
    EXPECT_TRUE(store->object("Pickup", "live"));
    ASSERT_TRUE(store->object("Pickup", "gone"));
    EXPECT_TRUE(store->object("Pickup", "gone")->get<bool>("isDeleted"));
    EXPECT_FALSE(store->object("Pickup", "LIVE"));
    EXPECT_THROW((void)store->object("Pickup", 7), ObjectUsageError);
    EXPECT_THROW((void)store->object("Nope", "live"), ObjectUsageError);
}

TEST_F(QueryAndWriteTests, CountMaxAndMinOverTheMatchingObjects) {
    auto tags = store->objects("Tag").filter("isDeleted != true");
    EXPECT_EQ(tags.count(), 0u);
    EXPECT_FALSE(tags.max("sort"));
    EXPECT_FALSE(tags.first());
    addAll(*store, {tag("a", 3), tag("b", 12), tag("c", 40, false, false, true), tag("d", -2)});
    EXPECT_EQ(tags.count(), 3u);
    EXPECT_EQ(tags.max("sort"), PropertyValue(12));
    EXPECT_EQ(tags.min("sort"), PropertyValue(-2));
    EXPECT_EQ(store->objects("Tag").max("sort"), PropertyValue(40));

    addAll(*store, {session("s1", "a", at(1), at(2)), session("s2", "a", at(5), at(3))});
    EXPECT_EQ(store->objects("Session").max("end"), PropertyValue(at(3)));
    EXPECT_EQ(store->objects("Session").max("goal"), PropertyValue(0.0));
    EXPECT_THROW((void)store->objects("Session").max("tagId"), ObjectUsageError);
}

// Rows of chosen properties are read straight from the query; each value must be
// what the objects of the same results hold: stored values, an absent optional
// value, a required value the file lacks, an integer read as a double. The kind
// asked for is checked.
TEST_F(QueryAndWriteTests, RowsOfChosenPropertiesReadAsTheObjectsDo) {
    addAll(*store, {tag("a", 3), tag("b", -7, true), tag("c", 12)});
    rawSql("UPDATE \"class_Tag\" SET \"title\" = 'T\u00e9', \"created\" = 757382400.5 WHERE \"id\" = 'a'");
    rawSql("UPDATE \"class_Tag\" SET \"isDefault\" = NULL, \"colorHex\" = NULL, \"sort\" = NULL WHERE \"id\" = 'b'");
    rawSql("UPDATE \"class_Tag\" SET \"id\" = NULL WHERE \"id\" = 'c'");
    const auto tags = store->objects("Tag").sorted("sort");
    const std::vector<std::string_view> names{"id", "title", "created", "isDefault", "sort", "colorHex"};
    const std::vector<Object> objects = tags.objects();
    std::size_t row = 0;
    tags.forEachRow(names, [&](const platform::RowReader& reader) {
        ASSERT_LT(row, objects.size());
        const Object& object = objects[row++];
        EXPECT_EQ(reader.text(0), object.get<std::optional<std::string>>("id"));
        EXPECT_EQ(reader.text(1), object.get<std::optional<std::string>>("title"));
        EXPECT_EQ(reader.date(2), object.get<std::optional<Date>>("created"));
        EXPECT_EQ(reader.boolean(3), object.get<bool>("isDefault"));
        EXPECT_EQ(reader.number(4), object.get<double>("sort"));
        EXPECT_EQ(reader.text(5), object.get<std::string>("colorHex"));
        for (std::size_t index = 0; index < names.size(); ++index)
            EXPECT_EQ(reader.value(index), object.value(names[index])) << names[index];
        EXPECT_THROW((void)reader.date(0), ObjectUsageError);
        EXPECT_THROW((void)reader.number(1), ObjectUsageError);
        EXPECT_THROW((void)reader.text(3), ObjectUsageError);
    });
    EXPECT_EQ(row, 3u);
    EXPECT_EQ(ids(objects), (Ids{"b", "a", "-"}));
    EXPECT_EQ(objects[0].get<std::string>("colorHex"), "");  // the stored null, as every read gives it
    EXPECT_THROW(tags.forEachRow({"nothing"}, [](const platform::RowReader&) {}), ObjectUsageError);
}

TEST_F(QueryAndWriteTests, SettingAndRemovingThroughObjectsAndResults) {
    addAll(*store, {pickup("a", "A", at(1), at(2)), pickup("b", "A", at(3), at(4)), pickup("c", "B", at(5), at(6))});
    auto ofA = store->objects("Pickup").filter("isDeleted != true && deviceId == %@", "A");

    // Iterating while writing: the walk is over what was read first.
    store->write([&] {
        for (const Object& object : ofA) {
            Object copy = object;
            store->setValue(copy, "isDeleted", true);
            EXPECT_TRUE(copy.get<bool>("isDeleted"));
        }
    });
    EXPECT_TRUE(ofA.isEmpty());

    store->write([&] { store->setValue(store->objects("Pickup").filter("deviceId == %@", "A"), "deviceId", "Z"); });
    EXPECT_EQ(store->objects("Pickup").values("deviceId"), (std::vector<PropertyValue>{"Z", "Z", "B"}));

    store->write([&] { store->remove(store->objects("Pickup").filter("isDeleted == true")); });
    EXPECT_EQ(ids(store->objects("Pickup")), (Ids{"c"}));

    // An object that is not stored cannot be set.
    Object stranger = pickup("nobody", "A", at(1), at(2));
    store->write([&] {
        EXPECT_THROW(store->setValue(stranger, "deviceId", "B"), ObjectUsageError);
        EXPECT_THROW(store->setValue(stranger, "start", "noon"), ObjectUsageError);
    });
    EXPECT_EQ(stranger.get<std::string>("deviceId"), "A");
}

TEST_F(QueryAndWriteTests, AFailingBlockRollsItsWritesBackAndWritesNeedATransaction) {
    EXPECT_THROW(store->add(pickup("a", "A", at(1), at(2))), ObjectUsageError);
    EXPECT_THROW(store->write([&] {
        store->add(pickup("a", "A", at(1), at(2)));
        throw std::runtime_error("interrupted");
    }),
                 std::runtime_error);
    EXPECT_FALSE(store->isInWriteTransaction());
    EXPECT_EQ(store->objects("Pickup").count(), 0u);

    store->beginWrite();
    EXPECT_THROW(store->beginWrite(), ObjectUsageError);
    store->add(pickup("b", "A", at(1), at(2)));
    store->cancelWrite();
    EXPECT_EQ(store->objects("Pickup").count(), 0u);
}

TEST_F(QueryAndWriteTests, TypedRecordsAndListsRoundTrip) {
    PickupRecord record{"R1", "A", at(1), std::nullopt, true, false};
    store->write([&] { store->add(record); });
    auto read = store->object<PickupRecord>("R1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->deviceId, "A");
    EXPECT_EQ(read->start, at(1));
    EXPECT_FALSE(read->end);
    EXPECT_TRUE(read->isIgnoredForSleepTime);
    EXPECT_EQ(store->objects<PickupRecord>().records<PickupRecord>().size(), 1u);

    Object device(deviceSchema());
    device.setValue("id", "D");
    device.setValue("deviceIds", std::vector<std::string>{"E", "quote \" and, comma", "ünïcødé"});
    Object withList = tag("t", 1);
    withList.setValue("stateOfMindAssociationsList", std::vector<std::int64_t>{3, -1, 9007199254740993});
    withList.setValue("typeData", platform::Data{0, 1, 2, 255});
    addAll(*store, {device, withList});
    EXPECT_EQ(*store->object("Device", "D"), device);
    EXPECT_EQ(*store->object("Tag", "t"), withList);
}

TEST_F(QueryAndWriteTests, AThreadHasOneHandlePerFileAndHandlesStayOnTheirThread) {
    EXPECT_EQ(ObjectStore::open(configuration()), store);
    addAll(*store, {pickup("a", "A", at(1), at(2))});

    std::shared_ptr<ObjectStore> other;
    std::thread([&] {
        other = ObjectStore::open(configuration());
        // Reads there see the commit made here, and its own commit is seen here.
        EXPECT_EQ(other->objects("Pickup").count(), 1u);
        other->write([&] { other->add(pickup("b", "B", at(3), at(4))); });
    }).join();
    EXPECT_NE(other, store);
    EXPECT_TRUE(store->refresh());
    EXPECT_EQ(ids(store->objects("Pickup")), (Ids{"a", "b"}));
    try {
        (void)other->objects("Pickup").count();
        ADD_FAILURE() << "a handle was used on another thread";
    } catch (const ObjectUsageError& error) {
        EXPECT_EQ(error.kind(), ObjectUsageError::Kind::wrongThread);
    }
}

TEST_F(QueryAndWriteTests, AnotherProcessOpensItsOwnHandleAndSharesTheFile) {
    addAll(*store, {pickup("parent", "A", at(1), at(2))});
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        int status = 0;
        try {
            auto own = ObjectStore::open(configuration());
            if (own == store) status = 2;  // the parent's connection must not be reused
            if (own->objects("Pickup").count() != 1) status = 3;
            own->write([&] { own->add(pickup("child", "B", at(3), at(4))); });
        } catch (...) {
            status = 4;
        }
        _exit(status);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ids(store->objects("Pickup")), (Ids{"parent", "child"}));
}

}  // namespace
}  // namespace objectstoretest
