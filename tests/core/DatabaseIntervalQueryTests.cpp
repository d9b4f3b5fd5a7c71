// Pickups, walks and alive intervals in the store, and the patches their writes
// apply to today's cached events.
#include <future>
#include <thread>

#include "DatabaseFacadeTestSupport.hpp"
#include "core/Modules/Logger/Log.hpp"

namespace Database = dorvane::Database;
using dorvane::Alive;
using dorvane::Focus;
using dorvane::Pickup;
using dorvane::Walk;
using facadetest::Posts;
using platform::Date;
using platform::DateInterval;
using platform::RunLoop;

namespace {

// The mutex lets log writes from other threads and the test's reads share the list without racing.
class KeptLines : public dorvane::LogDestination {
public:
    KeptLines() : LogDestination("kept") {}
    void write(const dorvane::LogRecord& record) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(record.message);
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class DatabaseIntervalQueryTests : public facadetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Database::testStore();
    }
    // Builds a record from two local times, setting id and device after construction; the device
    // defaults to this test's.
    template <class T>
    static T record(const std::string& id, const char* start, const char* end, const std::string& device = deviceId) {
        T value(at(start), at(end));
        value.id = id;
        value.deviceId = device;
        return value;
    }
    static Focus focusRecord(const std::string& id, const char* start, const char* end) {
        return Focus(id, at(start), at(end), "TAG", 0, 0, std::nullopt, std::nullopt, std::nullopt);
    }
    static DateInterval between(const char* start, const char* end) { return DateInterval(at(start), at(end)); }
    // Ids of today's cached pickup events, in the cache's order.
    static std::vector<std::string> pickupIdsToday() {
        std::vector<std::string> ids;
        for (const auto& event : Database::eventsOfToday().eventsOfInterval.pickupEvents) ids.push_back(event.id);
        return ids;
    }
    // Whether eventsOfTodayDidChange follows within the debounce.
    static bool eventsNotificationFollows() {
        // Observing starts before drain so a post already scheduled by the preceding write is
        // caught; the further 0.1 seconds lets a delayed post arrive, and only exactly one post
        // counts.
        Posts events(Database::NotificationName::eventsOfTodayDidChange());
        drain();
        RunLoop::main().runFor(0.1);
        return events.count() == 1;
    }
};

}  // namespace

// The records run 09:00 to 11:00: 09:30 to 10:30 overlaps them but holds neither end, so nothing
// is found; 10:00 to 12:00 holds the end, 11:00 and 09:00 match on a bound, and 11:00:01 misses
// the end by a second.
TEST_F(DatabaseIntervalQueryTests, ARecordIsFoundWhenItsStartOrEndLiesInTheIntervalBothBoundsIncluded) {
    put(record<Pickup>("P", "2024-05-01 09:00", "2024-05-01 11:00"),
        record<Walk>("W", "2024-05-01 09:00", "2024-05-01 11:00"),
        record<Alive>("A", "2024-05-01 09:00", "2024-05-01 11:00"));
    const std::vector<std::string> devices{deviceId};
    struct Case {
        const char* start;
        const char* end;
        bool found;
    };
    for (const Case& c :
         {Case{"2024-05-01 09:30", "2024-05-01 10:30", false}, Case{"2024-05-01 10:00", "2024-05-01 12:00", true},
          Case{"2024-05-01 11:00", "2024-05-01 12:00", true}, Case{"2024-05-01 08:00", "2024-05-01 09:00", true},
          Case{"2024-05-01 11:00:01", "2024-05-01 12:00", false}}) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        auto expected = [&](const char* id) {
            // An empty list when the case expects no match.
            return c.found ? std::vector<std::string>{id} : std::vector<std::string>{};
        };
        EXPECT_EQ(Database::getPickups(between(c.start, c.end), devices), expected("P"));
        EXPECT_EQ(Database::getWalks(between(c.start, c.end), devices), expected("W"));
        EXPECT_EQ(Database::getAlives(between(c.start, c.end), devices), expected("A"));
    }
}

// The pickup query leaves out empty, reversed and soft-deleted records and unlisted devices and
// sorts by start, and empty walk and alive records are left out too; focus records keep the
// store's order and one of zero length counts.
TEST_F(DatabaseIntervalQueryTests, IntervalQueriesSortByStartLeaveOutEmptyRecordsAndOtherDevices) {
    Pickup deleted = record<Pickup>("DELETED", "2024-05-01 09:00", "2024-05-01 09:10");
    deleted.isDeleted = true;
    put(record<Pickup>("LATE", "2024-05-01 10:00", "2024-05-01 10:10"),
        record<Pickup>("EARLY", "2024-05-01 09:00", "2024-05-01 09:10"),
        record<Pickup>("EMPTY", "2024-05-01 09:20", "2024-05-01 09:20"),
        record<Pickup>("REVERSED", "2024-05-01 09:40", "2024-05-01 09:30"),
        record<Pickup>("OTHER", "2024-05-01 09:50", "2024-05-01 09:55", "DEVICE-B"), deleted,
        record<Walk>("WALK-EMPTY", "2024-05-01 09:20", "2024-05-01 09:20"),
        record<Alive>("ALIVE-EMPTY", "2024-05-01 09:20", "2024-05-01 09:20"));
    put(focusRecord("FOCUS-LATE", "2024-05-01 10:00", "2024-05-01 10:30"),
        focusRecord("FOCUS-EMPTY", "2024-05-01 09:20", "2024-05-01 09:20"));
    DateInterval morning = between("2024-05-01 08:00", "2024-05-01 12:00");

    EXPECT_EQ(Database::getPickups(morning, {deviceId}), (std::vector<std::string>{"EARLY", "LATE"}));
    // Listing DEVICE-B adds OTHER, whose 09:50 start sorts it between EARLY and LATE.
    EXPECT_EQ(Database::getPickups(morning, {deviceId, "DEVICE-B"}),
              (std::vector<std::string>{"EARLY", "OTHER", "LATE"}));
    EXPECT_TRUE(Database::getWalks(morning, {deviceId}).empty());
    EXPECT_TRUE(Database::getAlives(morning, {deviceId}).empty());
    // Focus records keep the store's order, and one of zero length counts.
    EXPECT_EQ(Database::getFocuses(morning, {deviceId}), (std::vector<std::string>{"FOCUS-LATE", "FOCUS-EMPTY"}));

    // An empty device list returns nothing from any of the four queries.
    for (auto query : {Database::getPickups, Database::getWalks, Database::getAlives, Database::getFocuses})
        EXPECT_TRUE(query(morning, {}).empty());
}

TEST_F(DatabaseIntervalQueryTests, SleepPickupsSkipFlaggedOnesAndLatestGoesByEnd) {
    Pickup flagged = record<Pickup>("FLAGGED", "2024-05-01 22:00", "2024-05-01 23:30");
    flagged.isIgnoredForSleepTime = true;
    put(record<Pickup>("LONG", "2024-05-01 20:00", "2024-05-01 22:30"), flagged,
        record<Pickup>("SHORT", "2024-05-01 21:00", "2024-05-01 21:10"),
        record<Pickup>("OTHER", "2024-05-01 20:30", "2024-05-01 23:50", "DEVICE-B"));
    DateInterval evening = between("2024-05-01 20:30", "2024-05-02 04:00");

    // Of the device's unflagged pickups in the evening LONG ends last, at 22:30; FLAGGED would end
    // later but is ignored for sleep time.
    EXPECT_EQ(Database::getLastPickup(evening, {deviceId}), "LONG");
    EXPECT_EQ(Database::getFirstPickup(evening, {deviceId}), "SHORT");  // LONG starts before the interval
    EXPECT_EQ(Database::getFirstPickup(evening, {}), std::nullopt);
    // getLatestPickup goes by end and ignores the flag: FLAGGED ends at 23:30, and with DEVICE-B
    // listed OTHER wins by its 23:50 end although it starts at 20:30, before FLAGGED's 22:00.
    EXPECT_EQ(Database::getLatestPickup({deviceId})->id, "FLAGGED");
    EXPECT_EQ(Database::getLatestPickup({deviceId, "DEVICE-B"})->id, "OTHER");
    // The two-date getPickup matches either value: SHORT by its 21:00 start, LONG by its 22:30
    // end; a device without pickups finds none.
    EXPECT_EQ(Database::getPickup(at("2024-05-01 21:00"), at("2024-05-01 01:00"), {deviceId})->id, "SHORT");
    EXPECT_EQ(Database::getPickup(at("2024-05-01 00:00"), at("2024-05-01 22:30"), {deviceId})->id, "LONG");
    EXPECT_FALSE(Database::getPickup(at("2024-05-01 21:00"), at("2024-05-01 22:30"), {"DEVICE-C"}));
}

// Screen time adds the lengths of the device's live pickups whatever their date: 60 seconds in
// March and 30 in May make 90; the reversed and the deleted 100-second pickups add nothing.
TEST_F(DatabaseIntervalQueryTests, ScreenTimeOfADeviceSumsItsLivePickups) {
    Pickup deleted = record<Pickup>("DELETED", "2024-04-01 10:00", "2024-04-01 10:01:40");
    deleted.isDeleted = true;
    put(record<Pickup>("A", "2024-03-01 10:00", "2024-03-01 10:01"),
        record<Pickup>("B", "2024-05-01 07:00", "2024-05-01 07:00:30"),
        record<Pickup>("REVERSED", "2024-05-01 07:10", "2024-05-01 07:00"), deleted);
    EXPECT_EQ(Database::getScreenTime(deviceId), 90);
    EXPECT_EQ(Database::getScreenTime("DEVICE-B"), 0);
}

// Intervals written today are patched into the cached events and stored with this device's id; the
// pickup three days back does not enter them.
TEST_F(DatabaseIntervalQueryTests, WritesOfTodayEnterTheCachedEvents) {
    Date now = Date::now();
    std::string pickup = Database::addPickup(now - 600, now - 300);
    std::string walk = Database::addWalk(now - 900, now - 800);
    std::string alive = Database::addAlive(now - 3600, now);
    std::vector<std::string> batch =
        Database::addWalks({DateInterval(now - 200, now - 100), DateInterval(now - 90, now - 80)});
    Database::addPickup(now - 3 * 86400, now - 3 * 86400 + 60);  // another day

    auto events = Database::eventsOfToday().eventsOfInterval;
    EXPECT_EQ(pickupIdsToday(), (std::vector<std::string>{pickup}));
    // One walk plus the batch of two.
    ASSERT_EQ(events.walkEvents.size(), 3u);
    EXPECT_EQ(events.walkEvents[0].id, walk);
    EXPECT_EQ(events.walkEvents[1].id, batch[0]);
    ASSERT_EQ(events.aliveEvents.size(), 1u);
    EXPECT_EQ(events.aliveEvents[0].id, alive);
    EXPECT_EQ(stored<Pickup>(pickup)->deviceId, deviceId);

    // editPickup sets the end: the cached interval becomes now - 600 to now - 60.
    Database::editPickup(pickup, now - 60);
    EXPECT_EQ(Database::eventsOfToday().eventsOfInterval.pickupEvents[0].interval, DateInterval(now - 600, now - 60));
    // The alive edit changes the stored start, while the cached event keeps the interval from
    // addAlive.
    Database::editAlive(alive, now - 60, now - 30);
    EXPECT_EQ(Database::eventsOfToday().eventsOfInterval.aliveEvents[0].interval, DateInterval(now - 3600, now));
    EXPECT_EQ(stored<Alive>(alive)->start, now - 60);
    Database::deletePickup(pickup);
    EXPECT_TRUE(pickupIdsToday().empty());
    EXPECT_FALSE(Database::getPickup(pickup));
}

// For an unknown id editPickup returns the id and posts one change, while deletePickup and
// editAlive post none, and none of the three logs; editPickups over a range without pickups logs
// one line and posts, and addWalks of nothing returns no ids but still posts.
TEST_F(DatabaseIntervalQueryTests, EditsOfUnknownRecordsWriteAndLogNothing) {
    auto lines = std::make_shared<KeptLines>();
    dorvane::log().add(lines);

    EXPECT_EQ(Database::editPickup("MISSING", Date::now()), "MISSING");
    EXPECT_TRUE(eventsNotificationFollows());
    Database::deletePickup("MISSING");
    EXPECT_FALSE(eventsNotificationFollows());
    EXPECT_EQ(Database::editAlive("MISSING", Date::now(), Date::now()), "MISSING");
    EXPECT_FALSE(eventsNotificationFollows());
    EXPECT_TRUE(lines->lines().empty());

    EXPECT_TRUE(Database::editPickups(between("2024-05-01 00:00", "2024-05-01 01:00"), true, {deviceId}).empty());
    EXPECT_TRUE(eventsNotificationFollows());
    EXPECT_TRUE(Database::addWalks({}).empty());
    EXPECT_TRUE(eventsNotificationFollows());
    ASSERT_EQ(lines->lines().size(), 1u);
    // The logged dates appear in the test's UTC zone, followed by the flag.
    EXPECT_EQ(lines->lines()[0],
              "✍️ Edit Pickup Between: 2024-05-01 00:00:00 +0000 to 2024-05-01 01:00:00 +0000, "
              "isIgnoredForSleepTime: true");
}

// Only pickups of the listed devices touching the range are flagged and their ids returned: OUT
// lies outside 00:00 to 02:00 and OTHER belongs to DEVICE-B.
TEST_F(DatabaseIntervalQueryTests, EditPickupsFlagsTheTouchingPickupsOfTheDevices) {
    put(record<Pickup>("IN", "2024-05-01 01:00", "2024-05-01 01:10"),
        record<Pickup>("OUT", "2024-05-01 05:00", "2024-05-01 05:10"),
        record<Pickup>("OTHER", "2024-05-01 01:00", "2024-05-01 01:10", "DEVICE-B"));
    EXPECT_EQ(Database::editPickups(between("2024-05-01 00:00", "2024-05-01 02:00"), true, {deviceId}),
              (std::vector<std::string>{"IN"}));
    EXPECT_TRUE(stored<Pickup>("IN")->isIgnoredForSleepTime);
    EXPECT_FALSE(stored<Pickup>("OUT")->isIgnoredForSleepTime);
    EXPECT_FALSE(stored<Pickup>("OTHER")->isIgnoredForSleepTime);
}

// Writers on several threads each read, patch and store today's events; done in
// two passes through the queue, a writer that read before another stored would
// drop that one's patch.
TEST_F(DatabaseIntervalQueryTests, ConcurrentWritersKeepEachOthersPatch) {
    constexpr int writers = 6;
    Date now = Date::now();
    // The writers patch this cache; were it built after they stored, a fresh read would include
    // every pickup and a lost patch would go unseen.
    Database::eventsOfToday();  // built before the writers start

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // A task blocks the queue until release is set, so every writer's patch waits behind it.
    Database::queue().queue()->async([released] { released.wait(); });  // holds the queue
    std::vector<std::thread> threads;
    // Writer i stores a 50-second pickup from now - 100(i+1) to now - 100i - 50, writer 0 from now
    // - 100 to now - 50 and writer 5 from now - 600 to now - 550, so no two overlap.
    for (int index = 0; index < writers; ++index)
        threads.emplace_back([index, now] { Database::addPickup(now - 100 * (index + 1), now - 100 * index - 50); });
    // Every writer has stored its pickup and waits for the queue to patch.
    pumpUntil([&] { return store()->objects<Pickup>().count() == writers; });
    // Releasing the queue lets the waiting patches run.
    release.set_value();
    for (auto& thread : threads) thread.join();

    // Six cached events mean no writer's patch replaced another's.
    EXPECT_EQ(pickupIdsToday().size(), static_cast<std::size_t>(writers));
}
