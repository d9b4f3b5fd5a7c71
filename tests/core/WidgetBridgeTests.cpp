// The widget data bridge over a real store and the real app-group suite: what each
// refresh writes, when the week and month series are rebuilt, the goals, the focus
// and tag records, the focus state with its control reloads, and the guard that
// keeps two refreshes from meeting, and the year's list written while the widget
// that shows it is placed.
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "DatabaseFacadeTestSupport.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Statistics/EventsOfDays.hpp"
#include "core/Statistics/FocusTimeToday+Focuses.hpp"
#include "core/Statistics/ScreenTimeToday+Events.hpp"
#include "core/Statistics/WidgetDatabaseRefresh.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/Localization.hpp"
#include "shared/WidgetDatabase.hpp"
#include "shared/WidgetKind.hpp"

namespace Database = dorvane::Database;
namespace Bridge = dorvane::WidgetDatabaseRefresh;
using dorvane::AppGroupKeys;
using dorvane::Focus;
using dorvane::FocusGoal;
using dorvane::FocusType;
using dorvane::Pickup;
using dorvane::Settings;
using dorvane::Tag;
using dorvane::WidgetDatabase;
using dorvane::WidgetFocusState;
using platform::Date;

namespace {

// App-group keys of the three goals, read directly so the test can check the stored value type and
// not just the number.
const char* const goalKeys[] = {"WidgetDatabase.ScreenTimeGoal", "WidgetDatabase.PickupsGoal",
                                "WidgetDatabase.SleepTimeGoal"};

class WidgetBridgeTests : public facadetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Database::testStore();
    }

    // True when the suite holds any value under the key; paired with forget, which removes keys so
    // that what a later refresh writes becomes visible.
    static bool isStored(const std::string& key) { return dorvane::appGroupSuite()->object(key).has_value(); }
    static void forget(const std::vector<std::string>& keys) {
        for (const auto& key : keys) dorvane::appGroupSuite()->removeObject(key);
    }

    // Waits until the widget centre has answered every request made so far, and so
    // until the year part of every refresh so far has returned: the centre answers
    // in order, so this answer is the hand-over (no limit in real time).
    static void awaitWidgetCentre() {
        std::promise<void> answered;
        platform::WidgetCenter::shared().getCurrentConfigurations([&](auto, auto) { answered.set_value(); });
        answered.get_future().wait();
    }

    // The colour passed to Tag is a placeholder and colorHex is set afterwards, so the hex text
    // given here is what the bridge reads and normalises.
    static Tag tag(const char* id, const char* title, std::int64_t sort, const char* colorHex) {
        Tag made(id, title, "🙂", platform::Color(), false, sort);
        made.colorHex = colorHex;
        return made;
    }
    // The focus ends progress seconds after its start. The constructor takes the tag id as text,
    // empty when absent, so tagId is set again afterwards to keep a missing tag as nullopt rather
    // than an empty id.
    static Focus focus(const char* id, std::optional<std::string> tagId, Date start, double goal, double progress) {
        Focus made(std::string(id), start, start + progress, tagId.value_or(""), goal, progress, std::nullopt,
                   std::nullopt, std::nullopt);
        made.tagId = std::move(tagId);
        return made;
    }
};

// One of the two refreshes with the keys it writes on every call, its series keys
// and its refresh date.
struct Refresh {
    const char* name;
    void (*refresh)();
    // Keys written by every call of refresh, whatever the throttle decides.
    std::vector<std::string> everyTime;
    // Keys of the week and month series, written only when the series are rebuilt.
    std::vector<std::string> series;
    // When the series were last rebuilt; empty after setNeedsRefreshData.
    std::optional<Date> (*refreshDate)();
};

// The screen-time refresh writes the three goals and today on every call, the focus refresh only
// today; each rebuilds its own week and month series.
const Refresh refreshes[] = {
    {"screen time",
     Bridge::refreshScreenTimeToday,
     {"WidgetDatabase.ScreenTimeGoal", "WidgetDatabase.PickupsGoal", "WidgetDatabase.SleepTimeGoal",
      "WidgetDatabase.ScreenTimeToday"},
     {"WidgetDatabase.ScreenTimeThisWeek", "WidgetDatabase.ScreenTimeThisMonth"},
     Bridge::screenTimeDataRefreshDate},
    {"focus time",
     Bridge::refreshFocusTimeToday,
     {"WidgetDatabase.FocusTimeToday"},
     {"WidgetDatabase.FocusTimeThisWeek", "WidgetDatabase.FocusTimeThisMonth"},
     Bridge::focusDataRefreshDate},
};

}  // namespace

// Today's two pickups last 1800 s and 60 s, giving 1860 s of screen time, 2 pickups, a longest
// pickup of 1800 s and a checkingEvery of 930, equal to 1860 / 2. With no settings the goals are
// the defaults: 18000 s, 60 pickups and 28800 s.
TEST_F(WidgetBridgeTests, FirstScreenTimeRefreshWritesGoalsTodayTheWeekAndTheMonth) {
    // Wednesday 1 May 2024, 08:30; the week began on Monday 29 April.
    Database::addPickup(at("2024-04-29 09:00"), at("2024-04-29 09:10"));
    Database::addPickup(at("2024-05-01 07:00"), at("2024-05-01 07:30"));
    Database::addPickup(at("2024-05-01 08:00"), at("2024-05-01 08:01"));

    Bridge::refreshScreenTimeToday();

    EXPECT_EQ(WidgetDatabase::screenTimeGoal(), 18000);
    EXPECT_EQ(WidgetDatabase::pickupsGoal(), 60);
    EXPECT_EQ(WidgetDatabase::sleepTimeGoal(), 28800);
    auto today = WidgetDatabase::screenTimeToday();
    ASSERT_TRUE(today);
    EXPECT_EQ(today->startOfDay, at("2024-05-01 00:00"));
    EXPECT_EQ(today->screenTime, 1860);
    EXPECT_EQ(today->pickupTimes, 2);
    EXPECT_EQ(today->longestPickup, 1800);
    EXPECT_EQ(today->checkingEvery, 930);

    auto week = WidgetDatabase::screenTimeThisWeek();
    ASSERT_TRUE(week);
    ASSERT_EQ(week->screenTimeOfDays().size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(week->screenTimeOfDays()[i].startOfDay, dorvane::addingDay(at("2024-04-29 00:00"), i)) << i;
    // The ten-minute Monday pickup gives 600 s at index 0, and index 2 repeats today's 1860 s.
    EXPECT_EQ(week->screenTimeOfDays()[0].screenTime, 600);
    EXPECT_FALSE(week->screenTimeOfDays()[1].screenTime);  // a day without pickups has no figure, not 0
    EXPECT_EQ(week->screenTimeOfDays()[2].screenTime, 1860);
    EXPECT_FALSE(week->screenTimeOfDays()[6].pickupTimes);  // Sunday lies ahead

    auto month = WidgetDatabase::screenTimeThisMonth();
    ASSERT_TRUE(month);
    // The month series has one entry per day of the month, 31 here, from its first day, and the
    // refresh date is the clock's current time.
    ASSERT_EQ(month->screenTimeOfDays().size(), 31u);
    EXPECT_EQ(month->screenTimeOfDays().front().startOfDay, at("2024-05-01 00:00"));
    EXPECT_EQ(month->screenTimeOfDays().front().pickupTimes, 2);
    EXPECT_EQ(month->screenTimeOfDays().back().startOfDay, at("2024-05-31 00:00"));
    EXPECT_EQ(Bridge::screenTimeDataRefreshDate(), Date::now());
}

// The week and month series are rebuilt only when 600 s or more have passed since the last rebuild
// or the week has changed: 599 s later keeps them, 600 s later rebuilds, Sunday 23:59:55 plus 10 s
// crosses into Monday and rebuilds, and 23:59:40 plus 10 s stays on Sunday and keeps them.
TEST_F(WidgetBridgeTests, TheSeriesAreRebuiltAfter600SecondsOrInANewWeekOnly) {
    struct Case {
        const char* first;
        double later;
        bool rebuilt;
    } cases[] = {
        {"2024-05-01 08:30:00", 10, false}, {"2024-05-01 08:30:00", 599, false},
        {"2024-05-01 08:30:00", 600, true}, {"2024-05-05 23:59:55", 10, true},  // Sunday night, then Monday
        {"2024-05-05 23:59:40", 10, false},
    };
    for (const auto& refresh : refreshes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(refresh.name) + " from " + c.first + " after " + std::to_string(c.later));
            // Clearing the refresh dates first makes the first refresh of every case a full
            // rebuild, whatever the previous case left.
            Bridge::setNeedsRefreshData();
            clock->set(at(c.first));
            refresh.refresh();
            Date firstRefresh = Date::now();
            ASSERT_EQ(refresh.refreshDate(), firstRefresh);

            // Removing both key sets before the second refresh shows what that refresh writes: the
            // every-time keys must return, the series keys only on a rebuild, and the refresh date
            // moves only with a rebuild.
            forget(refresh.everyTime);
            forget(refresh.series);
            clock->advance(c.later);
            refresh.refresh();
            for (const auto& key : refresh.everyTime) EXPECT_TRUE(isStored(key)) << key;
            for (const auto& key : refresh.series) EXPECT_EQ(isStored(key), c.rebuilt) << key;
            EXPECT_EQ(refresh.refreshDate(), c.rebuilt ? Date::now() : firstRefresh);
        }
    }
}

// setNeedsRefreshData empties the refresh date, so a refresh 10 s later, well inside the 600 s
// throttle, still rebuilds the series.
TEST_F(WidgetBridgeTests, ForgettingTheRefreshDatesRebuildsTheSeriesAtOnce) {
    for (const auto& refresh : refreshes) {
        SCOPED_TRACE(refresh.name);
        refresh.refresh();
        forget(refresh.series);
        clock->advance(10);
        Bridge::setNeedsRefreshData();
        EXPECT_FALSE(refresh.refreshDate());
        refresh.refresh();
        for (const auto& key : refresh.series) EXPECT_TRUE(isStored(key)) << key;
    }
}

// Without settings the stored goals are the defaults, and their stored types differ: the two
// durations as doubles and the pickup count as a 64-bit integer. Values set later in Settings
// replace them on the next refresh.
TEST_F(WidgetBridgeTests, GoalsAreTheSettingsOrTheirDefaults) {
    Bridge::refreshScreenTimeToday();
    EXPECT_EQ(dorvane::appGroupSuite()->object(goalKeys[0]), platform::PropertyList(18000.0));
    EXPECT_EQ(dorvane::appGroupSuite()->object(goalKeys[1]), platform::PropertyList(std::int64_t{60}));
    EXPECT_EQ(dorvane::appGroupSuite()->object(goalKeys[2]), platform::PropertyList(28800.0));

    Settings::setDefaultScreenTimeGoal(7200);
    Settings::setDefaultPickupGoal(45);
    Settings::setDefaultSleepTimeGoal(25200);
    Bridge::refreshScreenTimeToday();
    EXPECT_EQ(WidgetDatabase::screenTimeGoal(), 7200);
    EXPECT_EQ(WidgetDatabase::pickupsGoal(), 45);
    EXPECT_EQ(WidgetDatabase::sleepTimeGoal(), 25200);
}

// Archived and deleted tags are left out of today's list, and the three remaining tags are listed
// even without focus. WORK totals 2100 s, F1's 1500 plus the 600 given-up seconds of F2, while
// yesterday's F5 lands at index 1 of the week.
TEST_F(WidgetBridgeTests, FocusRefreshListsEveryLiveTagWithTodaysFocusTime) {
    Tag noTag = Database::makeDefaultTag(dorvane::DefaultTagType::theDefault);
    Tag work = tag("WORK", "Work", 1, "#FF954F");
    work.setFocusGoal(FocusGoal::lessThanOrEqualTo(3600));
    Tag read = tag("READ", "Read", 2, "0af");
    Tag archived = tag("OLD", "Old", 3, "#000000");
    archived.isArchived = true;
    Tag deleted = tag("GONE", "Gone", 4, "#000000");
    deleted.isDeleted = true;
    put(noTag, work, read, archived, deleted);
    put(focus("F1", "WORK", at("2024-05-01 06:00"), 1500, 1500),
        focus("F3", std::nullopt, at("2024-05-01 07:50"), 900, 300),  // no tag, given up
        focus("F2", "WORK", at("2024-05-01 07:00"), 1200, 600),       // given up
        focus("F4", "OLD", at("2024-05-01 07:40"), 60, 60),
        focus("F5", "WORK", at("2024-04-30 22:00"), 60, 60));  // yesterday

    Bridge::refreshFocusTimeToday();

    auto today = WidgetDatabase::focusTimeToday();
    ASSERT_TRUE(today);
    EXPECT_EQ(today->date, at("2024-05-01 00:00"));
    // Two focuses fall short of their goal, F3 with 300 of 900 and F2 with 600 of 1200; F3 started
    // last, so its 300 s are the last focus time.
    EXPECT_EQ(today->failedCount, 2);
    EXPECT_EQ(today->lastFocusTime, 300);  // the latest-started focus
    ASSERT_EQ(today->focusTimes.size(), 3u);
    const auto& none = today->focusTimes[0];
    EXPECT_EQ(none.tagId(), "default");
    EXPECT_EQ(none.tagName(), dorvane::localized("Focus.NoTag"));
    // The untagged F3 does not count toward the default tag, which stays at 0.
    EXPECT_EQ(none.totalTime(), 0);
    const auto& worked = today->focusTimes[1];
    EXPECT_EQ(worked.tagId(), "WORK");
    EXPECT_EQ(worked.tagName(), "Work");
    EXPECT_EQ(worked.tagEmoji(), "🙂");
    EXPECT_EQ(worked.totalTime(), 2100);
    EXPECT_EQ(worked.goal(), 3600);
    // Colour texts are lower-cased with a leading #, and the three-digit "0af" is widened to
    // "#00aaff".
    EXPECT_EQ(worked.tagColorHex(), "#ff954f");
    const auto& read_ = today->focusTimes[2];
    EXPECT_EQ(read_.totalTime(), 0);  // listed without focus
    EXPECT_FALSE(read_.goal());
    EXPECT_EQ(read_.tagColorHex(), "#00aaff");

    auto week = WidgetDatabase::focusTimeThisWeek();
    ASSERT_EQ(week.size(), 7u);
    EXPECT_EQ(week[0].date, at("2024-04-29 00:00"));
    EXPECT_EQ(week[1].totalTime("WORK"), 60);
    // The day total of 2100 s leaves out the archived tag's 60 s and the untagged 300 s; days
    // ahead in the week still list all three tags at 0.
    EXPECT_EQ(week[2].totalTime(), 2100);
    EXPECT_EQ(week[6].totalTime(), 0);
    EXPECT_EQ(week[6].focusTimes.size(), 3u);
    auto month = WidgetDatabase::focusTimeThisMonth();
    ASSERT_EQ(month.size(), 31u);
    EXPECT_EQ(month[0].totalTime(), 2100);
    EXPECT_EQ(month[30].date, at("2024-05-31 00:00"));
    // No placed widget shows the year.
    EXPECT_TRUE(WidgetDatabase::focusTimeThisYear().empty());
}

// The exported list starts with the default tag, then orders the others by their sort value
// whatever order they were stored in; archived tags are left out, and a moreThanOrEqualTo goal
// exports with isGoal set and its duration.
TEST_F(WidgetBridgeTests, TagExportWritesTheLiveUnarchivedTagsInOrder) {
    Tag noTag = Database::makeDefaultTag(dorvane::DefaultTagType::theDefault);
    Tag second = tag("SECOND", "Second", 2, "#111111");
    Tag first = tag("FIRST", "First", 1, "#222222");
    first.setFocusGoal(FocusGoal::moreThanOrEqualTo(1800));
    Tag archived = tag("OLD", "Old", 3, "#000000");
    archived.isArchived = true;
    put(second, noTag, first, archived);

    Bridge::updateFocusTags();

    auto tags = WidgetDatabase::tags();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].id, "default");
    EXPECT_EQ(tags[0].title, dorvane::localized("Focus.NoTag"));
    EXPECT_TRUE(tags[0].isDefault);
    EXPECT_EQ(tags[1].id, "FIRST");
    ASSERT_TRUE(tags[1].focusGoal);
    EXPECT_EQ(tags[1].focusGoal->duration, 1800);
    EXPECT_TRUE(tags[1].focusGoal->isGoal);
    EXPECT_EQ(tags[2].id, "SECOND");
}

// Each state update is stored whole. Under version 18 each of the two updates asks the control
// centre to reload the focus control of all three focus types, six requests in that order; under
// version 17 none are made.
TEST_F(WidgetBridgeTests, FocusStateIsStoredAndTheFocusControlsReloadOnIOS18Only) {
    Tag work = tag("WORK", "Work", 1, "#ff954f");
    struct Case {
        int system;
        bool reloads;
    } cases[] = {{17, false}, {18, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{c.system, 0, 0});
        platform::WidgetCenter::clearReloadRequests();

        Bridge::updateCurrentFocusState(dorvane::FocusTagObject(work), FocusType::countdown(1500),
                                        WidgetFocusState::State::countdown, true, 300, 1500);
        auto state = WidgetDatabase::currentFocusState();
        ASSERT_TRUE(state);
        ASSERT_TRUE(state->tag);
        EXPECT_EQ(state->tag->id, "WORK");
        EXPECT_EQ(state->focusType, FocusType::countdown(1500));
        EXPECT_EQ(state->state, WidgetFocusState::State::countdown);
        EXPECT_TRUE(state->isPaused);
        EXPECT_EQ(state->timeSpent, 300);
        EXPECT_EQ(state->goal, 1500);

        // The no-focus state has no tag, the addTime type, notStarted, is not paused and has zero
        // time and goal.
        Bridge::updateCurrentFocusStateNoFocus();
        state = WidgetDatabase::currentFocusState();
        ASSERT_TRUE(state);
        EXPECT_FALSE(state->tag);
        EXPECT_EQ(state->focusType, FocusType::addTime());
        EXPECT_EQ(state->state, WidgetFocusState::State::notStarted);
        EXPECT_FALSE(state->isPaused);
        EXPECT_EQ(state->timeSpent, 0);
        EXPECT_EQ(state->goal, 0);

        std::vector<std::optional<std::string>> kinds;
        for (const auto& request : platform::WidgetCenter::reloadRequests()) {
            EXPECT_EQ(request.center, "control");
            kinds.push_back(request.kind);
        }
        std::vector<std::optional<std::string>> expected;
        if (c.reloads) {
            for (int i = 0; i < 2; ++i)
                for (auto type : {dorvane::AbstractFocusType::addTime, dorvane::AbstractFocusType::countdown,
                                  dorvane::AbstractFocusType::pomodoro})
                    expected.push_back(dorvane::ControlCenterWidgetKind::focus(type));
        }
        EXPECT_EQ(kinds, expected);
    }
}

TEST_F(WidgetBridgeTests, ARefreshAskedWhileTheStoresQueueIsBusyWaitsForIt) {
    // A block of the store's queue stands for its rebuild of today, which rebuilds
    // the focus series and records the moment just before it ends.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Database::queue().queue()->async([&entered, released] {
        entered.set_value();
        released.wait();
        WidgetDatabase::recentWidgetFocusDataRefreshDate = Date::now();
    });
    entered.get_future().wait();

    auto other = std::async(std::launch::async, [] { Bridge::refreshFocusTimeToday(); });
    // The hand-over: the refresh is queued behind the block, or (when it did not
    // wait) it has run to its end already; no time is given to it.
    const auto& queue = *Database::queue().queue();
    // Spins, without sleeping, until the refresh is either queued behind the block or finished;
    // the checks then require the first: one queued item, the refresh still running and today not
    // yet written.
    while (queue.queuedCount() == 0 && other.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        std::this_thread::yield();
    EXPECT_EQ(queue.queuedCount(), 1u);
    EXPECT_NE(other.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_FALSE(WidgetDatabase::focusTimeToday());
    // Releasing the block lets the queued refresh run; get() rethrows anything the refresh threw.
    release.set_value();
    other.get();

    // It ran after the queue's block and saw its date: today only, no series.
    EXPECT_TRUE(WidgetDatabase::focusTimeToday());
    EXPECT_TRUE(WidgetDatabase::focusTimeThisWeek().empty());
    // The clock does not move in this test, so the date the block wrote and now are the same
    // moment.
    EXPECT_EQ(Bridge::focusDataRefreshDate(), Date::now());
}

// Twenty rebuilds on one thread race twenty pairs of refreshes on this one, with the refresh dates
// cleared every fifth round to force series rebuilds. Afterwards today holds the single 1800 s
// pickup and both weeks have seven days.
TEST_F(WidgetBridgeTests, TheStoresRebuildOfTodayAndTheDebouncedRefreshShareOneQueue) {
    // Both paths of the store at once, from two threads, many times: every record
    // stays whole and the refresh date is one of the refreshes' moments.
    Database::addPickup(at("2024-05-01 07:00"), at("2024-05-01 07:30"));
    std::thread rebuilds([] {
        for (int i = 0; i < 20; ++i) Database::refreshEventsOfToday();
    });
    for (int i = 0; i < 20; ++i) {
        Bridge::refreshScreenTimeToday();
        Bridge::refreshFocusTimeToday();
        if (i % 5 == 0) Bridge::setNeedsRefreshData();
    }
    rebuilds.join();
    drain();
    EXPECT_EQ(WidgetDatabase::screenTimeToday()->screenTime, 1800);
    EXPECT_EQ(WidgetDatabase::screenTimeThisWeek()->screenTimeOfDays().size(), 7u);
    EXPECT_EQ(WidgetDatabase::focusTimeThisWeek().size(), 7u);
    EXPECT_EQ(Bridge::screenTimeDataRefreshDate(), Date::now());
}

// A stored ScreenTimeToday wrapped as ScreenTimeTodayFigures answers getEventsOfHours with an
// empty list rather than nothing, and copying it back through screenTimeToday keeps the stored
// fields, with absent ones staying absent.
TEST_F(WidgetBridgeTests, AStoredWidgetDayIsADayFiguresSourceWithoutHours) {
    dorvane::ScreenTimeToday stored(at("2024-05-01 00:00"), 3600, 12, 900, 300, 600, at("2024-05-01 07:00"),
                                    std::nullopt, 27000, platform::DateInterval(at("2024-05-01 12:00"), 5400),
                                    std::nullopt);
    auto day = std::make_shared<dorvane::ScreenTimeTodayFigures>(stored);
    auto hours = day->getEventsOfHours();
    ASSERT_TRUE(hours);
    EXPECT_TRUE(hours->empty());
    EXPECT_EQ(day->indoorLife(), 3000);

    auto copy = dorvane::screenTimeToday(*day);
    EXPECT_EQ(copy.screenTime, 3600);
    EXPECT_EQ(copy.pickupTimes, 12);
    EXPECT_EQ(copy.firstPickupDate, at("2024-05-01 07:00"));
    EXPECT_FALSE(copy.lastPickupDate);
    EXPECT_EQ(copy.bestBreak, stored.bestBreak);
    EXPECT_FALSE(copy.continuouslyUsage);

    // Runs of stored days average like runs of computed ones.
    dorvane::ScreenTimeToday empty(at("2024-05-02 00:00"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // The second day has no figures, so the average divides 3600 s by the one day that has a
    // figure, not by two.
    dorvane::EventsOfDays run({day, std::make_shared<dorvane::ScreenTimeTodayFigures>(empty)});
    EXPECT_EQ(run.screenTime().total, 3600);
    EXPECT_EQ(run.screenTime().average, 3600);
}

// A series for all tags sums every tag per day (600 + 300 = 900, then 0 + 1200 = 1200); a tag id
// picks that tag alone and is matched exactly, so "work" finds nothing and gives zeros. Only a tag
// present in the intent list brings a goal, here 3600 s with isGoal false as that list sets it.
TEST_F(WidgetBridgeTests, FocusSeriesOfATagOrOfAllTags) {
    auto day = [](Date date, double work, double read) {
        dorvane::FocusTimeToday record;
        record.date = date;
        record.focusTimes.emplace_back("WORK", "💼", "Work", work, 3600.0, "#ff954f");
        record.focusTimes.emplace_back("READ", std::nullopt, "Read", read, std::nullopt, "#00aaff");
        return record;
    };
    std::vector<dorvane::FocusTimeToday> days = {day(at("2024-04-29 00:00"), 600, 300),
                                                 day(at("2024-04-30 00:00"), 0, 1200)};
    dorvane::IntentDatabase::setTags(
        {dorvane::WidgetTag("WORK", "Work", "💼", dorvane::WidgetFocusGoal{3600, false}, FocusType::addTime(), false)});

    struct Case {
        std::optional<std::string> tagId;
        double first, second;
        bool goal;
    } cases[] = {
        {std::nullopt, 900, 1200, false}, {"WORK", 600, 0, true}, {"READ", 300, 1200, false}, {"work", 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tagId.value_or("all"));
        auto series = dorvane::focusTimeOfDays(c.tagId, days);
        EXPECT_EQ(series.tagId(), c.tagId);
        ASSERT_EQ(series.focusTimeOfDays().size(), 2u);
        EXPECT_EQ(series.focusTimeOfDays()[0].date(), at("2024-04-29 00:00"));
        EXPECT_EQ(series.focusTimeOfDays()[0].totalTime(), c.first);
        EXPECT_EQ(series.focusTimeOfDays()[1].totalTime(), c.second);
        EXPECT_EQ(series.goal().has_value(), c.goal);
        if (c.goal) {
            EXPECT_EQ(series.goal()->goal, 3600);
            EXPECT_FALSE(series.goal()->isGoal);
        }
    }
    // A tag of the intent list brings its icon; one missing from it brings none.
    EXPECT_TRUE(dorvane::focusTimeOfDays("WORK", days).tagIcon());
    EXPECT_FALSE(dorvane::focusTimeOfDays("READ", days).tagIcon());
}

// The year is written only when the widget centre reports a placed extra-large focus summary with
// the FocusSummaryExtraLargeConfigurationIntent configuration, whether or not another widget comes
// first; nothing placed, other kinds, a failed request or version 13 leave the earlier year in
// place.
TEST_F(WidgetBridgeTests, TheYearIsWrittenOnlyWhileTheExtraLargeFocusSummaryIsPlaced) {
    using platform::WidgetInfo;
    const WidgetInfo small{dorvane::WidgetKind::focusTimeOfDays, "systemSmall", "FocusTimeOfDaysConfigurationIntent"};
    const WidgetInfo extraLarge{dorvane::WidgetKind::focusSummaryExtraLarge, "systemExtraLarge",
                                "FocusSummaryExtraLargeConfigurationIntent"};
    put(Database::makeDefaultTag(dorvane::DefaultTagType::theDefault), tag("WORK", "Work", 1, "#ff954f"));
    // Focuses lie on the leap day, in the last hour of the year, in the hour before the year and
    // at the first moment after it, so both bounds of the year are tested.
    put(focus("F1", "WORK", at("2024-02-29 10:00"), 600, 600), focus("F2", "WORK", at("2024-12-31 23:00"), 60, 60),
        focus("F3", "WORK", at("2023-12-31 23:00"), 60, 60), focus("F4", "WORK", at("2025-01-01 00:00"), 60, 60));
    // What an earlier refresh left; kept whenever the year is not written.
    dorvane::FocusTimeToday earlier;
    earlier.date = at("2023-01-01 00:00");

    struct Case {
        const char* name;
        int system;
        std::vector<WidgetInfo> placed;
        std::optional<std::string> failure;
        bool written;
    } cases[] = {
        {"nothing placed", 17, {}, std::nullopt, false},
        {"no extra-large summary", 17, {small, {"FocusWidget", "systemLarge", ""}}, std::nullopt, false},
        {"extra-large summary after another", 17, {small, extraLarge}, std::nullopt, true},
        {"failed request", 17, {extraLarge}, "no widget host", false},
        {"iOS 13", 13, {extraLarge}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{c.system, 0, 0});
        platform::WidgetCenter::setPlacedWidgets(c.placed);
        platform::WidgetCenter::setCurrentConfigurationsFailure(c.failure);
        // Each case starts from a one-day year left by an earlier refresh, cleared refresh dates
        // and the same reference time, so only the case decides whether the year changes.
        AppGroupKeys::focusTimeThisYear().set({earlier});
        Bridge::setNeedsRefreshData();
        clock->set(at("2024-05-01 08:30"));

        Bridge::refreshFocusTimeToday();
        // The refresh date is set with the request, not with its answer.
        EXPECT_EQ(Bridge::focusDataRefreshDate(), Date::now());
        EXPECT_EQ(WidgetDatabase::focusTimeThisWeek().size(), 7u);
        // The year is written from the centre's answer, so the test waits for that answer before
        // reading.
        awaitWidgetCentre();

        auto year = WidgetDatabase::focusTimeThisYear();
        if (!c.written) {
            ASSERT_EQ(year.size(), 1u);
            EXPECT_EQ(year[0].date, earlier.date);
            continue;
        }
        // A leap year gives 366 days; index 59 is the 60th day (31 + 28 + 1), where F1's 600 s lie
        // with both tags listed, and index 365 holds F2's 60 s.
        ASSERT_EQ(year.size(), 366u);
        for (std::size_t i = 0; i < year.size(); ++i)
            ASSERT_EQ(year[i].date, dorvane::addingDay(at("2024-01-01 00:00"), static_cast<int>(i))) << i;
        EXPECT_EQ(year[59].date, at("2024-02-29 00:00"));
        EXPECT_EQ(year[59].totalTime("WORK"), 600);
        EXPECT_EQ(year[59].focusTimes.size(), 2u);
        EXPECT_EQ(year[365].totalTime("WORK"), 60);
        double total = 0;
        for (const auto& day : year) total += day.totalTime();
        EXPECT_EQ(total, 660);  // the neighbouring years' focuses stay out

        // Like the week and the month, the year waits for the series throttle.
        AppGroupKeys::focusTimeThisYear().set({earlier});
        clock->advance(10);
        Bridge::refreshFocusTimeToday();
        awaitWidgetCentre();
        // Ten seconds later the throttle holds, so the earlier one-day year stays.
        EXPECT_EQ(WidgetDatabase::focusTimeThisYear().size(), 1u);
    }
}

// With nothing placed, or with the extra-large kind placed under an empty configuration class, no
// year key is written at all, while the month series still is.
TEST_F(WidgetBridgeTests, WithoutTheYearsConfigurationTheYearKeyStaysAbsent) {
    // Nothing placed; then the extra-large kind with a configuration of another class.
    for (auto placed :
         {std::vector<platform::WidgetInfo>{},
          std::vector<platform::WidgetInfo>{{dorvane::WidgetKind::focusSummaryExtraLarge, "systemExtraLarge", ""}}}) {
        platform::WidgetCenter::setPlacedWidgets(placed);
        Bridge::setNeedsRefreshData();
        Bridge::refreshFocusTimeToday();
        awaitWidgetCentre();
        EXPECT_FALSE(isStored("WidgetDatabase.FocusTimeThisYear")) << placed.size();
        EXPECT_TRUE(isStored("WidgetDatabase.FocusTimeThisMonth"));
    }
}
