#include <gtest/gtest.h>

#include <limits>

#include "WatchTestSupport.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PropertyList;
using Reload = platform::ComplicationServer::Reload;

namespace {

class WatchDatabaseTest : public watchtest::WatchTest {
protected:
    // The store of this case, made after the fixture's process reset.
    static WatchDatabase& db() { return WatchDatabase::shared(); }
    int changes(WatchDatabase::Module& module, const std::function<void()>& body) {
        int count = 0;
        auto token = module.moduleDataDidChange().sink([&] { ++count; });
        body();
        return count;
    }
    static PlistDictionary day(int dayOffset, double screenTime) {
        return ScreenTimeData::fromRawValue(
                   {{"startOfDay",
                     platform::Date(watchtest::at(0, 0).timeIntervalSinceReferenceDate() + dayOffset * 86400.0)},
                    {"screenTime", screenTime}})
            ->rawValue();
    }
};

TEST_F(WatchDatabaseTest, DefaultsBeforeAnyPayload) {
    EXPECT_TRUE(db().weekStartsFromMonday());
    EXPECT_TRUE(db().using24HoursFormat());
    EXPECT_EQ(db().screenTimeGoal(), 0);
    EXPECT_EQ(db().pickupGoal(), 0);
    EXPECT_EQ(db().sleepTimeGoal(), 0);
    EXPECT_FALSE(db().settings().dynamicScreenTimeGoal.wrappedValue());
    EXPECT_EQ(db().screenTimeOfToday(), ScreenTimeData::empty());
    EXPECT_TRUE(db().screenTimeOfWeek().empty());
    EXPECT_FALSE(db().recentFocus());
    EXPECT_TRUE(db().weekFocuses().empty());
    EXPECT_TRUE(db().focusTags().empty());
}

TEST_F(WatchDatabaseTest, SettingsPayloads) {
    struct Case {
        const char* name;
        PlistDictionary payload;
        int expectedChanges;
    };
    const Case cases[] = {
        {"defaults write nothing", {{"Watch.Settings.WeekStartsFromMonday", true}}, 0},
        {"a string goal is skipped, the rest applied",
         {{"Watch.Settings.PickupGoal", "40"}, {"Watch.Settings.Using24HoursFormat", false}},
         1},
        {"a Boolean is not a goal", {{"Watch.Settings.ScreenTimeGoal", true}}, 0},
        {"a real is not an Int", {{"Watch.Settings.PickupGoal", 40.0}}, 0},
        {"an integer is a Double", {{"Watch.Settings.ScreenTimeGoal", 7200}, {"Watch.Settings.PickupGoal", 40}}, 1},
        {"non-finite is skipped", {{"Watch.Settings.SleepTimeGoal", std::numeric_limits<double>::infinity()}}, 0},
        {"same values again change nothing", {{"Watch.Settings.ScreenTimeGoal", 7200.0}}, 0},
        {"a number is not a Bool", {{"Watch.Settings.PickupGoal.Dynamic", 1}}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(changes(db().settings(), [&] { EXPECT_TRUE(db().settings().saveModuleData(c.payload)); }),
                  c.expectedChanges)
            << c.name;
    }
    EXPECT_FALSE(db().using24HoursFormat());
    EXPECT_EQ(db().screenTimeGoal(), 7200);
    EXPECT_EQ(db().pickupGoal(), 40);
    EXPECT_EQ(db().sleepTimeGoal(), 0);
    EXPECT_FALSE(preferences()->object("Watch.Settings.WeekStartsFromMonday"));
}

TEST_F(WatchDatabaseTest, GoalEditorWriteIsReadAtOnceWithoutAnEvent) {
    EXPECT_EQ(changes(db().settings(), [&] { db().settings().sleepTimeGoal.setWrappedValue(28800); }), 0);
    EXPECT_EQ(db().sleepTimeGoal(), 28800);
}

TEST_F(WatchDatabaseTest, ScreenTimePayloads) {
    auto& module = db().screenTime();
    struct Case {
        const char* name;
        PlistDictionary payload;
        bool accepted;
    };
    const PlistArray weekWithTwoBad{
        day(-3, 1), day(-2, 2), PlistDictionary{{"screenTime", 3.0}}, day(0, 4), PlistDictionary{{"pickupTimes", 5}},
        day(2, 6),  day(3, 7)};
    const Case cases[] = {
        {"first without a stamp takes 1.0", {{"Watch.screenTime.screenTimeOfToday", day(0, 100)}}, true},
        {"second without a stamp is stale", {{"Watch.screenTime.screenTimeOfToday", day(0, 200)}}, false},
        {"a string stamp counts as missing", {{"Watch.screenTime.dataTimestamp", "9"}}, false},
        {"a non-finite stamp counts as missing",
         {{"Watch.screenTime.dataTimestamp", std::numeric_limits<double>::quiet_NaN()}},
         false},
        {"a newer stamp replaces today and the week",
         {{"Watch.screenTime.dataTimestamp", 5.0}, {"Watch.screenTime.screenTimeOfWeek", weekWithTwoBad}},
         true},
        {"an equal stamp is stale", {{"Watch.screenTime.dataTimestamp", 5.0}}, false},
        {"an integer stamp is a number", {{"Watch.screenTime.dataTimestamp", 6}}, true},
    };
    for (const auto& c : cases) {
        bool result = true;
        int fired = changes(module, [&] { result = module.saveModuleData(c.payload); });
        EXPECT_EQ(result, c.accepted) << c.name;
        EXPECT_EQ(fired, c.accepted ? 1 : 0) << c.name;
        if (std::string(c.name) == "first without a stamp takes 1.0") {
            EXPECT_EQ(module.dataTimestamp.wrappedValue(), 1.0);
            EXPECT_EQ(db().screenTimeOfToday().screenTime, 100.0);
        }
        if (std::string(c.name) == "a newer stamp replaces today and the week") {
            EXPECT_EQ(db().screenTimeOfToday(), ScreenTimeData::empty()) << "no today entry stores the empty day";
            auto week = db().screenTimeOfWeek();
            ASSERT_EQ(week.size(), 7u);
            EXPECT_EQ(week[2], ScreenTimeData::empty());
            EXPECT_EQ(week[4], ScreenTimeData::empty());
            EXPECT_EQ(week[6].screenTime, 7.0);
        }
    }
    EXPECT_EQ(module.dataTimestamp.wrappedValue(), 6.0);
    EXPECT_TRUE(db().screenTimeOfWeek().empty()) << "a payload without a week stores none";
}

TEST_F(WatchDatabaseTest, FocusPayloads) {
    auto& server = platform::ComplicationServer::sharedInstance();
    WatchFocusTag work("w", "Work", "💼", false, FocusType::countdown(1500), 60.0, 600.0);
    WatchFocusTag defaultTag("default", "None", std::nullopt, true, FocusType::addTime(), std::nullopt, std::nullopt);
    WatchFocusTag read("r", "Read", std::nullopt, false, FocusType::addTime(), std::nullopt, std::nullopt);
    WatchFocus recent("s1", "w", AbstractFocusType::countdown, watchtest::at(9, 0), watchtest::at(9, 25), 1500, 1500,
                      "Phone");

    EXPECT_EQ(
        changes(db().focus(),
                [&] {
                    db().focus().saveModuleData(
                        {{"Watch.focus.tags", PlistArray{work.rawValue(), defaultTag.rawValue(),
                                                         PlistDictionary{{"title", "no id"}}, read.rawValue()}},
                         {"Watch.focus.recentFocus", recent.rawValue()},
                         {"Watch.focus.weekFocuses", PlistArray{recent.rawValue(), PlistDictionary{{"tagID", "x"}}}}});
                }),
        1);
    EXPECT_EQ(db().focusTags(), (std::vector<WatchFocusTag>{work, defaultTag, read}));
    EXPECT_EQ(db().tagsWithoutDefault(), (std::vector<WatchFocusTag>{work, read}));
    EXPECT_EQ(db().recentFocus(), recent);
    EXPECT_EQ(db().weekFocuses(), std::vector<WatchFocus>{recent});
    EXPECT_EQ(server.reloads(), (std::vector<Reload>{{Reload::Kind::descriptors, ""}}));

    // Without tags: the tags stay and no descriptor reload; recent and week are cleared.
    server.clearReloads();
    db().focus().saveModuleData({{"Watch.focus.weekFocuses", recent.rawValue()}});
    EXPECT_EQ(db().focusTags().size(), 3u);
    EXPECT_TRUE(server.reloads().empty());
    EXPECT_FALSE(db().recentFocus());
    EXPECT_FALSE(preferences()->object("Watch.focus.recentFocus"));
    EXPECT_TRUE(db().weekFocuses().empty()) << "a dictionary where the week's array belongs empties it";

    // A tag list that is not all dictionaries leaves the tags alone.
    db().focus().saveModuleData({{"Watch.focus.tags", PlistArray{work.rawValue(), 7}}});
    EXPECT_EQ(db().focusTags().size(), 3u);
}

TEST_F(WatchDatabaseTest, PhonePayloadsNeverTouchTheSyncQueue) {
    WatchFocus mine("m", "w", std::nullopt, std::nullopt, std::nullopt, 10, 0, std::nullopt);
    db().focus().focusesWatingForSync.setWrappedValue({mine});
    db().applyReceivedData({{"focus", PlistDictionary{{"Watch.focus.focusesWatingForSync", PlistArray{}}}}});
    EXPECT_EQ(db().focus().focusesWatingForSync.wrappedValue(), std::vector<WatchFocus>{mine});
}

}  // namespace
