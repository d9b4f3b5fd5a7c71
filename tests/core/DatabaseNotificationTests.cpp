// The store's notifications on the virtual clock: the debounced ones, the
// synchronous one of tag writes, and the day roll-over.
#include <thread>

#include "DatabaseFacadeTestSupport.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "shared/WidgetDatabase.hpp"
#include "shared/WidgetKind.hpp"

namespace Database = dorvane::Database;
using dorvane::FocusGoal;
using dorvane::FocusType;
using dorvane::IntentDatabase;
using dorvane::Tag;
using dorvane::WidgetDatabase;
using facadetest::Posts;
using platform::RunLoop;

namespace {

// SetUp opens the store so every test starts from a configured database. addTag wraps
// Database::addTag with fixed arguments and returns the new tag's id.
class DatabaseNotificationTests : public facadetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Database::testStore();
    }
    static std::string addTag(const std::string& title) {
        return Database::addTag(title, "🙂", platform::Color(), FocusType::addTime(), std::nullopt, std::nullopt,
                                false, std::nullopt);
    }
};

}  // namespace

// The second request 0.05 s after the first restarts the 0.1 s debounce. Nothing posts at 0.05 +
// 0.0999 = 0.1499 s, and the single post lands at first + 0.15.
TEST_F(DatabaseNotificationTests, ABurstOfRequestsPostsOnce0point1SecondsAfterTheLast) {
    Posts focuses(Database::NotificationName::focusesDidChange());
    platform::Date first = platform::Date::now();

    Database::notifyFocusesChanged();
    RunLoop::main().runFor(0.05);
    Database::notifyFocusesChanged();
    RunLoop::main().runFor(0.0999);
    EXPECT_EQ(focuses.count(), 0u);
    // The focus widget records are written only when the notification posts, so they are still
    // absent here.
    EXPECT_FALSE(WidgetDatabase::focusTimeToday());

    RunLoop::main().runFor(0.0001);
    ASSERT_EQ(focuses.count(), 1u);
    EXPECT_EQ(focuses.times[0], first + 0.15);
    EXPECT_TRUE(focuses.onMainThread[0]);
    // The focus widget records follow the notification.
    EXPECT_TRUE(WidgetDatabase::focusTimeToday());

    // Ten more seconds with no request must bring no second post.
    RunLoop::main().runFor(10);
    EXPECT_EQ(focuses.count(), 1u);
}

// Three 60-second pickups: two are written concurrently from separate threads, and the third is
// written after join. They must collapse into one events notification 0.1 s after the last
// request. The widget then counts 3 pickups and 3 × 60 = 180 seconds.
TEST_F(DatabaseNotificationTests, WritesFromSeveralThreadsPostOneEventsNotificationAndOneWidgetRewrite) {
    Posts events(Database::NotificationName::eventsOfTodayDidChange());
    platform::Date start = platform::Date::now();
    std::thread other([&] { Database::addPickup(start - 600, start - 540); });
    Database::addPickup(start - 300, start - 240);
    other.join();
    Database::addPickup(start - 120, start - 60);
    drain();  // the timer is now armed by the last request

    RunLoop::main().runFor(0.0999);
    EXPECT_EQ(events.count(), 0u);
    RunLoop::main().runFor(0.0001);
    ASSERT_EQ(events.count(), 1u);
    EXPECT_TRUE(events.onMainThread[0]);
    auto today = WidgetDatabase::screenTimeToday();
    ASSERT_TRUE(today);
    EXPECT_EQ(today->pickupTimes, 3);
    EXPECT_EQ(today->screenTime, 180);
}

// This notification is posted synchronously: the count is 1 before the run loop turns. It is
// posted on the writer's own thread, which is the main one for the add and a background one for
// the edit.
TEST_F(DatabaseNotificationTests, TagWritesPostUpdateRelevantShortcutsOnTheWritersThread) {
    Posts shortcuts(Database::NotificationName::updateRelevantShortcuts());
    std::string id = addTag("Read");
    EXPECT_EQ(shortcuts.count(), 1u);  // before any run-loop pass
    EXPECT_TRUE(shortcuts.onMainThread[0]);

    std::thread other([&] {
        Database::editTag(id, "Read more", std::nullopt, std::nullopt, std::nullopt, {}, {}, std::nullopt,
                          std::nullopt);
    });
    other.join();
    ASSERT_EQ(shortcuts.count(), 2u);
    EXPECT_FALSE(shortcuts.onMainThread[1]);
}

TEST_F(DatabaseNotificationTests, AddingATagRepublishesTheIntentListAndPostsFocusesDidChange) {
    // Running a second lets the observations deliver their first notices before Posts starts
    // counting, so only the tag write is seen.
    Database::observeFocusAndTagDataChanges();
    RunLoop::main().runFor(1);  // the observations' first notices
    Posts focuses(Database::NotificationName::focusesDidChange());
    platform::Date added = platform::Date::now();

    // Adding a tag must post focusesDidChange exactly 0.1 s later and republish the tag to both
    // the intent list and the widget tag list.
    std::string id = addTag("Read");
    RunLoop::main().runFor(0.1);
    ASSERT_EQ(focuses.count(), 1u);
    EXPECT_EQ(focuses.times[0], added + 0.1);
    auto intentTags = IntentDatabase::tags();
    ASSERT_TRUE(intentTags);
    ASSERT_EQ(intentTags->size(), 1u);
    EXPECT_EQ(intentTags->front().id, id);
    ASSERT_EQ(WidgetDatabase::tags().size(), 1u);
    EXPECT_EQ(WidgetDatabase::tags().front().id, id);
}

// The first pass holds only the default tag and an archived one, so the intent list comes out
// empty but the focus widget is still asked to reload. The clock then moves 60 s between tags so
// their creation times order the list newest first: LIMIT, AT-MOST, AT-LEAST.
TEST_F(DatabaseNotificationTests, IntentListHoldsLiveUnarchivedCustomTagsNewestFirstWithTheirGoals) {
    Tag noTag = Database::makeDefaultTag(dorvane::DefaultTagType::theDefault);
    Tag archived("ARCHIVED", "Old", "📦", platform::Color(), false, 1);
    archived.isArchived = true;
    put(noTag, archived);

    Database::updateTagsDisplayInIntent();
    ASSERT_TRUE(IntentDatabase::tags());
    EXPECT_TRUE(IntentDatabase::tags()->empty());
    auto reloads = platform::WidgetCenter::reloadRequests();
    ASSERT_FALSE(reloads.empty());
    EXPECT_EQ(reloads.front().kind, std::optional<std::string>(dorvane::WidgetKind::focus));

    Tag atLeast("AT-LEAST", "Study", "📚", platform::Color(), false, 2);
    atLeast.setFocusGoal(FocusGoal::moreThanOrEqualTo(3600));
    atLeast.setType(FocusType::countdown(1800));
    clock->advance(60);
    Tag atMost("AT-MOST", "Games", std::nullopt, platform::Color(), false, 3);
    atMost.setFocusGoal(FocusGoal::lessThanOrEqualTo(1800));
    // Goal bytes that do not parse give the entry no goal, and a tag with no type set lists
    // FocusType::defaultType.
    atMost.focusGoalData = platform::dataFromString("not json");  // unreadable: no goal
    clock->advance(60);
    Tag limited("LIMIT", "Social", "💬", platform::Color(), false, 4);
    limited.setFocusGoal(FocusGoal::lessThanOrEqualTo(1800));
    put(atLeast, atMost, limited);

    Database::updateTagsDisplayInIntent();
    auto list = IntentDatabase::tags().value();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, "LIMIT");
    EXPECT_EQ(list[1].id, "AT-MOST");
    EXPECT_EQ(list[2].id, "AT-LEAST");
    ASSERT_TRUE(list[0].focusGoal);
    EXPECT_EQ(list[0].focusGoal->duration, 1800);
    // An at-most goal is listed with isGoal false; the at-least goal further down has isGoal true.
    EXPECT_FALSE(list[0].focusGoal->isGoal);
    EXPECT_FALSE(list[1].focusGoal);
    EXPECT_EQ(list[1].emoji, std::nullopt);
    EXPECT_EQ(list[1].focusType, FocusType::defaultType());
    ASSERT_TRUE(list[2].focusGoal);
    EXPECT_EQ(list[2].focusGoal->duration, 3600);
    EXPECT_TRUE(list[2].focusGoal->isGoal);
    EXPECT_EQ(list[2].focusType, FocusType::countdown(1800));
}

TEST_F(DatabaseNotificationTests, RefreshRebuildsTodayWritesTheWidgetsThenPostsOnTheMainQueue) {
    EXPECT_TRUE(Database::eventsOfToday().eventsOfInterval.pickupEvents.empty());
    dorvane::Pickup pickup(platform::Date::now() - 120, platform::Date::now() - 60);
    // Written straight to the store, so the cached today's events still show no pickup until the
    // refresh.
    put(pickup);  // behind the cache's back
    EXPECT_TRUE(Database::eventsOfToday().eventsOfInterval.pickupEvents.empty());

    std::optional<dorvane::ScreenTimeToday> widgetAtPost;
    Posts dates(Database::NotificationName::dateOfTodayDidChange());
    // The observer reads the widget at the moment of the post, proving the widget records are
    // written before dateOfTodayDidChange is posted.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        Database::NotificationName::dateOfTodayDidChange(), nullptr,
        [&](const platform::Notification&) { widgetAtPost = WidgetDatabase::screenTimeToday(); });
    Database::refreshEventsOfToday();
    pumpUntil([&] { return dates.count() == 1; });

    EXPECT_TRUE(dates.onMainThread[0]);
    ASSERT_TRUE(widgetAtPost);
    EXPECT_EQ(widgetAtPost->pickupTimes, 1);
    ASSERT_EQ(Database::eventsOfToday().eventsOfInterval.pickupEvents.size(), 1u);
    EXPECT_EQ(Database::eventsOfToday().eventsOfInterval.pickupEvents[0].id, *pickup.id);
}

// The clock starts 30 s before midnight, so the timer is due 31 s later, at one second past
// midnight. Nothing posts after 30.999 s, and the post comes after the last 0.001 s. The timer
// then re-arms for one second past the next midnight, 86400 s on.
TEST_F(DatabaseNotificationTests, DayTimerFiresOneSecondAfterMidnightAndArmsItselfAgain) {
    clock->set(at("2024-05-01 23:59:30"));
    Posts dates(Database::NotificationName::dateOfTodayDidChange());
    Database::setupRefreshEventsOfTodayTimer();

    RunLoop::main().runFor(30.999);
    drain();
    EXPECT_EQ(dates.count(), 0u);

    RunLoop::main().runFor(0.001);
    pumpUntil([&] { return dates.count() == 1; });
    EXPECT_EQ(dates.times[0], at("2024-05-02 00:00:01"));
    EXPECT_EQ(Database::eventsOfToday().startOfDay(), at("2024-05-02 00:00:00"));

    RunLoop::main().runFor(86400);
    pumpUntil([&] { return dates.count() == 2; });
    EXPECT_EQ(dates.times[1], at("2024-05-03 00:00:01"));
}

// Arming twice must replace the first timer. After the first post, two more seconds bring no
// second post from a leftover timer.
TEST_F(DatabaseNotificationTests, ArmingTheDayTimerAgainLeavesOneTimerStanding) {
    clock->set(at("2024-05-01 23:59:30"));
    Posts dates(Database::NotificationName::dateOfTodayDidChange());
    Database::setupRefreshEventsOfTodayTimer();
    Database::setupRefreshEventsOfTodayTimer();

    RunLoop::main().runFor(31);
    pumpUntil([&] { return dates.count() >= 1; });
    RunLoop::main().runFor(1);
    drain();
    RunLoop::main().runFor(1);
    EXPECT_EQ(dates.count(), 1u);
}
