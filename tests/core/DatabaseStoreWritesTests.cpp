// The store's write steps on a real store file, and the "✍️ " lines they log.
#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "core/Modules/Database/App.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/StoreWrites.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "core/Modules/Database/Walk.hpp"
#include "platform/foundation/RunLoop.hpp"

using namespace dorvane;
using platform::Date;
using platform::Object;

namespace {

class DatabaseStoreWritesTests : public databasetest::DatabaseTest {
protected:
    // Each test gets its own store, opened after the base set-up.
    void SetUp() override {
        DatabaseTest::SetUp();
        store = openStore();
    }
    // The stored object of a record, to hand to a step.
    template <class T>
    Object stored(const std::string& key) {
        // Looks the record up by class name and key. When it is missing, the expectation fails and
        // a blank object of the schema comes back, so the test goes on to fail at its later
        // checks.
        auto object = store->object(T::objectSchema()->className(), key);
        EXPECT_TRUE(object) << key;
        return object.value_or(Object(T::objectSchema()));
    }
    // Commits whose notices reached an observer of the class, pumped from the run loop.
    template <class T>
    std::unique_ptr<platform::NotificationToken> countNotices(int& count) {
        // Counts only update changes, so the observer's first delivery never adds to the count.
        auto token = store->objects<T>().observe([&count](const platform::ResultsChange& change) {
            if (change.kind == platform::ResultsChange::Kind::update) ++count;
        });
        // Delivers the observer's first call before returning, so the count covers only commits
        // made after this point.
        platform::RunLoop::main().runUntilIdle();
        return token;
    }

    std::shared_ptr<platform::ObjectStore> store;
    // Every interval in these tests is an offset in seconds from this date.
    const Date t = testsupport::referenceDate();
};

}  // namespace

TEST_F(DatabaseStoreWritesTests, AddReplacesEveryPropertyOfTheStoredRecord) {
    Tag first("T-1", "Study", "\U0001F4A1", platform::Color::black(), true, 4);
    first.setFocusGoal(FocusGoal::default_());
    first.stateOfMindAssociationsList = {1, 2};
    StoreWrites::add(*store, first);
    StoreWrites::add(*store, Tag("T-2", "Other", std::nullopt, platform::Color::black(), false, 5));

    // Only id and title are set; every other field keeps its default.
    Tag second;
    second.id = "T-1";
    second.title = "Read";
    StoreWrites::add(*store, second);
    auto replaced = store->object<Tag>(std::string("T-1"));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(*replaced, second);  // emoji, goal, associations, sort and flags back at their initial values
    EXPECT_FALSE(replaced->emoji);
    EXPECT_FALSE(replaced->focusGoalData);
    // Still first in insertion order.
    EXPECT_EQ(store->objects<Tag>().first()->get<std::string>("id"), "T-1");
}

TEST_F(DatabaseStoreWritesTests, FieldStepsWriteTheirFieldsAndKeepDeletedRecords) {
    // pickup and other share an interval. elsewhere starts two hours later, outside the one-hour
    // filter used below.
    Pickup pickup(t, t + 60);
    Pickup other(t, t + 60);
    Pickup elsewhere(t + 7200, t + 7260);
    Walk walk(t, t + 60);
    Alive alive(t, t + 60);
    for (const Object& object :
         {pickup.toObject(), other.toObject(), elsewhere.toObject(), walk.toObject(), alive.toObject()})
        StoreWrites::add(*store, object);

    Object pickupObject = stored<Pickup>(*pickup.id);
    // The write reaches both the stored record and the object handed in, as the next two checks
    // show.
    StoreWrites::editPickup(*store, pickupObject, t + 120);
    EXPECT_EQ(store->object<Pickup>(*pickup.id)->end, t + 120);
    EXPECT_EQ(pickupObject.get<Date>("end"), t + 120);

    // The filter takes starts from t to t + 3600. That catches pickup and other, but not elsewhere
    // at t + 7200.
    StoreWrites::editPickups(*store, store->objects<Pickup>().filter("start BETWEEN {%@, %@}", t, t + 3600), true);
    EXPECT_TRUE(store->object<Pickup>(*pickup.id)->isIgnoredForSleepTime);
    EXPECT_TRUE(store->object<Pickup>(*other.id)->isIgnoredForSleepTime);
    EXPECT_FALSE(store->object<Pickup>(*elsewhere.id)->isIgnoredForSleepTime);

    Object walkObject = stored<Walk>(*walk.id);
    StoreWrites::editInterval(*store, walkObject, t - 30, t + 30);
    EXPECT_EQ(store->object<Walk>(*walk.id)->interval(), platform::DateInterval(t - 30, t + 30));
    Object aliveObject = stored<Alive>(*alive.id);
    StoreWrites::editInterval(*store, aliveObject, t + 1, t + 2);
    EXPECT_EQ(store->object<Alive>(*alive.id)->interval(), platform::DateInterval(t + 1, t + 2));

    // Sets isDeleted and keeps the record, so queries have to filter on that flag themselves.
    StoreWrites::markDeleted(*store, pickupObject);
    auto deleted = store->object<Pickup>(*pickup.id);
    ASSERT_TRUE(deleted);  // soft: still stored
    EXPECT_TRUE(deleted->isDeleted);
    auto live = store->objects<Pickup>().filter("isDeleted != true").records<Pickup>();
    // Three pickups were stored and one is marked, so two stay live.
    EXPECT_EQ(live.size(), 2u);
    EXPECT_TRUE(std::none_of(live.begin(), live.end(), [&](const Pickup& p) { return p.id == pickup.id; }));

    // Never added to the store, so marking it throws.
    Object notStored = Pickup(t, t).toObject();
    EXPECT_THROW(StoreWrites::markDeleted(*store, notStored), platform::ObjectUsageError);
}

// deleteTag marks the tag deleted and moves its focuses to the given tag id, all inside one
// commit. Focuses of other tags are left alone.
TEST_F(DatabaseStoreWritesTests, DeletingATagMovesItsFocusesInOneCommit) {
    StoreWrites::add(*store, Tag("T-1", "Study", std::nullopt, platform::Color::black(), false, 1));
    for (const char* id : {"F-1", "F-2"})
        StoreWrites::add(*store, Focus(id, t, t + 60, "T-1", 60, 60, std::nullopt, std::nullopt, std::nullopt));
    StoreWrites::add(*store, Focus("F-3", t, t + 60, "T-9", 60, 60, std::nullopt, std::nullopt, std::nullopt));

    int focusCommits = 0;
    // Held for the rest of the test, so commits keep reaching the counter.
    auto token = countNotices<Focus>(focusCommits);
    Object tag = stored<Tag>("T-1");
    StoreWrites::deleteTag(*store, tag, store->objects<Focus>().filter("tagId == %@", "T-1"), "default");
    platform::RunLoop::main().runUntilIdle();
    // Two focuses changed, but the observer sees one update, which shows there was a single
    // commit.
    EXPECT_EQ(focusCommits, 1);
    EXPECT_TRUE(store->object<Tag>(std::string("T-1"))->isDeleted);
    EXPECT_EQ(store->object<Focus>(std::string("F-1"))->tagId, "default");
    EXPECT_EQ(store->object<Focus>(std::string("F-2"))->tagId, "default");
    EXPECT_EQ(store->object<Focus>(std::string("F-3"))->tagId, "T-9");

    // Archiving works on the object that was already marked deleted.
    StoreWrites::archiveTag(*store, tag, true);
    EXPECT_TRUE(store->object<Tag>(std::string("T-1"))->isArchived);
}

TEST_F(DatabaseStoreWritesTests, WritesThatNotifyNoObserver) {
    Device device("D-1", "iPhone");
    StoreWrites::add(*store, device);
    StoreWrites::add(*store, App("1", "One", std::nullopt, std::nullopt, std::nullopt));
    int deviceCommits = 0;
    int appCommits = 0;
    auto deviceToken = countNotices<Device>(deviceCommits);
    auto appToken = countNotices<App>(appCommits);

    Object deviceObject = stored<Device>("D-1");
    platform::CommitOptions quiet;
    // With this option the commit still writes its values but reaches no observer, so both counts
    // stay at zero.
    quiet.notifyNoObserver = true;
    StoreWrites::setLastSyncDate(*store, deviceObject, t + 5, quiet);
    Object appObject = stored<App>("1");
    StoreWrites::markDeleted(*store, appObject, quiet);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(deviceCommits, 0);
    EXPECT_EQ(appCommits, 0);
    EXPECT_EQ(store->object<Device>(std::string("D-1"))->lastSyncDate, t + 5);
    EXPECT_TRUE(store->object<App>(std::string("1"))->isDeleted);

    // The same step without options is seen.
    StoreWrites::setLastSyncDate(*store, deviceObject, t + 6);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(deviceCommits, 1);
}

// When a write transaction is already open, each step writes into it and does not commit.
// Cancelling therefore undoes both the edit and the add.
TEST_F(DatabaseStoreWritesTests, StepsJoinAnOpenTransaction) {
    Pickup pickup(t, t + 60);
    StoreWrites::add(*store, pickup);
    Object object = stored<Pickup>(*pickup.id);
    store->beginWrite();
    StoreWrites::editPickup(*store, object, t + 600);
    StoreWrites::add(*store, Pickup(t, t + 1));
    // Two steps ran and the transaction is still open, which shows neither step committed on its
    // own.
    EXPECT_TRUE(store->isInWriteTransaction());
    store->cancelWrite();
    EXPECT_EQ(store->object<Pickup>(*pickup.id)->end, t + 60);
    // The second pickup was added inside the cancelled transaction, so it is gone.
    EXPECT_EQ(store->objects<Pickup>().count(), 1u);
}

TEST_F(DatabaseStoreWritesTests, LogLines) {
    const Date end = t + 3600;
    Focus focus("F-1", t, end, "T-1", 1500, 1200.5, FocusType::countdown(1500), FocusMode::strict, std::nullopt);
    Focus bare;
    Tag tag("T-1", "Study", "\U0001F4A1", platform::Color::rgb24(0xff954f), false, 3);
    // s and e are how t and end appear in the log lines.
    const std::string s = "2024-05-01 08:30:00 +0000";
    const std::string e = "2024-05-01 09:30:00 +0000";
    struct Case {
        std::string line;
        std::string expected;
    };
    // Durations print with one decimal, for example 1500 as "1500.0". A missing id, date, type,
    // mode, title or emoji prints as "-". The tag colour prints as lowercase hex after "#".
    const Case cases[] = {
        {StoreLog::addPickup("P", t, end), "\u270D\uFE0F Add Pickup: P " + s + " " + e},
        {StoreLog::editPickup("P", end), "\u270D\uFE0F Edit Pickup: P " + e},
        {StoreLog::editPickups(platform::DateInterval(t, end), true),
         "\u270D\uFE0F Edit Pickup Between: " + s + " to " + e + ", isIgnoredForSleepTime: true"},
        {StoreLog::editPickups(platform::DateInterval(t, end), false),
         "\u270D\uFE0F Edit Pickup Between: " + s + " to " + e + ", isIgnoredForSleepTime: false"},
        {StoreLog::deletePickup("P"), "\u270D\uFE0F Delete Pickup: P"},
        {StoreLog::addWalk("W", t, end), "\u270D\uFE0F Add Walk: W " + s + " " + e},
        {StoreLog::editWalk("W", t, end), "\u270D\uFE0F Edit Walk: W " + s + " " + e},
        {StoreLog::addAlive("A", t, end), "\u270D\uFE0F Add Alive: A " + s + " " + e},
        {StoreLog::editAlive("A", t, end), "\u270D\uFE0F Edit Alive: A " + s + " " + e},
        {StoreLog::addFocus(focus),
         "\u270D\uFE0F Add Focus: F-1 T-1 " + s + " " + e + " 1500.0 1200.5 countdown strict"},
        {StoreLog::addFocus(bare), "\u270D\uFE0F Add Focus: - - - - 0.0 0.0 - -"},
        {StoreLog::editFocus("F"), "\u270D\uFE0F Edit Focus: F"},
        {StoreLog::deleteFocus("F"), "\u270D\uFE0F Delete Focus: F"},
        {StoreLog::addTag(tag), "\u270D\uFE0F Add Tag: T-1 Study \U0001F4A1 #ff954f 3"},
        {StoreLog::editTag("T", "New", std::nullopt), "\u270D\uFE0F Edit Tag: T New -"},
        {StoreLog::editTag("T", std::nullopt, "x"), "\u270D\uFE0F Edit Tag: T - x"},
        {StoreLog::deleteTag("T"), "\u270D\uFE0F Delete Tag: T"},
        {StoreLog::addApp("42", "Chat"), "\u270D\uFE0F Add App: 42 Chat"},
        {StoreLog::deleteApp("42"), "\u270D\uFE0F Delete App: 42"},
        {StoreLog::editDeviceLastSyncDate("D", t), "\u270D\uFE0F Edit Device: D, updated at " + s},
        {StoreLog::editDeviceRelation("D", "E", true), "\u270D\uFE0F Edit Device: D, Merge with E"},
        {StoreLog::editDeviceRelation("D", "E", false), "\u270D\uFE0F Edit Device: D, Unmerge with E"},
    };
    // Each case compares the built line against its expected text.
    for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
    // The mark is U+270D U+FE0F and one blank.
    EXPECT_EQ(StoreLog::deleteTag("T").substr(0, 7), "\xE2\x9C\x8D\xEF\xB8\x8F ");
}

// write takes a closure, so the line's text is only built when a destination exists and its level
// lets debug through.
TEST_F(DatabaseStoreWritesTests, LinesAreBuiltOnlyWhenWrittenAtDebugLevel) {
    int built = 0;
    const auto message = [&] {
        ++built;
        return StoreLog::deletePickup("P");
    };
    // No log destination has been captured yet, so the closure is never called.
    StoreLog::write(message);  // no destination yet
    EXPECT_EQ(built, 0);

    auto captured = captureLog();
    // At info level debug lines are filtered out, so the closure is still not called.
    captured->setOutputLevel(LogLevel::info);
    StoreLog::write(message);
    EXPECT_EQ(built, 0);

    captured->setOutputLevel(LogLevel::debug);
    StoreLog::write(message);
    // Called exactly once for the one line that was written.
    EXPECT_EQ(built, 1);
    auto records = captured->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, LogLevel::debug);
    EXPECT_EQ(records[0].message, "\u270D\uFE0F Delete Pickup: P");
    // The line names the caller, not the helper.
    EXPECT_NE(records[0].file.find("DatabaseStoreWritesTests.cpp"), std::string::npos) << records[0].file;
}
