#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "SharedTestSupport.hpp"
#include "shared/SuiteIdentifier.hpp"
#include "shared/WidgetDatabase.hpp"
#include "support/TestSupport.hpp"

using dorvane::AppGroupKeys;
using dorvane::FocusTimeToday;
using dorvane::FocusType;
using dorvane::IntentDatabase;
using dorvane::ScreenTimeToday;
using dorvane::WidgetDatabase;
using dorvane::WidgetTag;
using platform::Date;
using testsupport::emptyDay;

namespace {

class WidgetDatabaseTests : public testsupport::PlatformTest {
protected:
    std::shared_ptr<platform::UserDefaults> raw() { return platform::UserDefaults::suite("group.app.dorvane"); }
};

WidgetTag tag(const char* id, const char* title) {
    return WidgetTag(id, title, std::nullopt, std::nullopt, FocusType::addTime(), false);
}

}  // namespace

TEST_F(WidgetDatabaseTests, EveryKeyReadsItsDefaultFromAnEmptySuite) {
    EXPECT_EQ(dorvane::appGroupSuite()->path(),
              root() / "group.app.dorvane/Library/Preferences/group.app.dorvane.sqlite");
    EXPECT_FALSE(WidgetDatabase::screenTimeToday());
    EXPECT_FALSE(WidgetDatabase::screenTimeThisWeek());
    EXPECT_FALSE(WidgetDatabase::screenTimeThisMonth());
    EXPECT_FALSE(WidgetDatabase::focusTimeToday());
    EXPECT_TRUE(WidgetDatabase::focusTimeThisWeek().empty());
    EXPECT_TRUE(WidgetDatabase::focusTimeThisMonth().empty());
    EXPECT_TRUE(WidgetDatabase::focusTimeThisYear().empty());
    EXPECT_FALSE(WidgetDatabase::currentFocusState());
    EXPECT_FALSE(WidgetDatabase::screenTimeGoal());
    EXPECT_FALSE(WidgetDatabase::pickupsGoal());
    EXPECT_FALSE(WidgetDatabase::sleepTimeGoal());
    EXPECT_FALSE(WidgetDatabase::lastestLockTime());
    EXPECT_FALSE(WidgetDatabase::lastestUnlockTime());
    EXPECT_TRUE(WidgetDatabase::tags().empty());
    EXPECT_FALSE(IntentDatabase::tags());
    EXPECT_FALSE(IntentDatabase::tag("any"));
    EXPECT_EQ(WidgetDatabase::minRefreshInterval, 600);
    EXPECT_TRUE(logged.empty());
}

TEST_F(WidgetDatabaseTests, KeyStringsAreTheStoredOnes) {
    std::vector<std::string> names = {
        AppGroupKeys::screenTimeToday().name(),     AppGroupKeys::screenTimeThisWeek().name(),
        AppGroupKeys::screenTimeThisMonth().name(), AppGroupKeys::focusTimeToday().name(),
        AppGroupKeys::focusTimeThisWeek().name(),   AppGroupKeys::focusTimeThisMonth().name(),
        AppGroupKeys::focusTimeThisYear().name(),   AppGroupKeys::currentFocusState().name(),
        AppGroupKeys::widgetScreenTimeGoal().name(), AppGroupKeys::widgetPickupsGoal().name(),
        AppGroupKeys::widgetSleepTimeGoal().name(), AppGroupKeys::lastestLockTime().name(),
        AppGroupKeys::lastestUnlockTime().name(),   AppGroupKeys::widgetTags().name(),
    };
    EXPECT_EQ(names, (std::vector<std::string>{
                         "WidgetDatabase.ScreenTimeToday", "WidgetDatabase.ScreenTimeThisWeek",
                         "WidgetDatabase.ScreenTimeThisMonth", "WidgetDatabase.FocusTimeToday",
                         "WidgetDatabase.FocusTimeThisWeek", "WidgetDatabase.FocusTimeThisMonth",
                         "WidgetDatabase.FocusTimeThisYear", "WidgetDatabase.WidgetFocusState",
                         "WidgetDatabase.ScreenTimeGoal", "WidgetDatabase.PickupsGoal",
                         "WidgetDatabase.SleepTimeGoal", "WidgetDatabase.LatestLockTime",
                         "WidgetDatebase.LatestUnlockTime", "WidgetDatabase.WidgetTags"}));
    IntentDatabase::setTags({});
    EXPECT_TRUE(raw()->object("IntentDatabase.Tags"));
}

TEST_F(WidgetDatabaseTests, RecordsAreWrittenWholeAndReadBack) {
    ScreenTimeToday today = emptyDay(Date(100));
    today.screenTime = 3600;
    AppGroupKeys::screenTimeToday().set(today);
    AppGroupKeys::focusTimeThisWeek().set({FocusTimeToday{Date(1), {}, 0, 0}, FocusTimeToday{Date(2), {}, 1, 5}});
    AppGroupKeys::widgetPickupsGoal().set(std::int64_t{80});
    AppGroupKeys::currentFocusState().set(*dorvane::WidgetFocusState::default_());

    EXPECT_EQ(WidgetDatabase::screenTimeToday()->screenTime, 3600);
    EXPECT_EQ(WidgetDatabase::focusTimeThisWeek().size(), 2u);
    EXPECT_EQ(WidgetDatabase::pickupsGoal(), 80);
    EXPECT_EQ(WidgetDatabase::currentFocusState()->state, dorvane::WidgetFocusState::State::notStarted);
    EXPECT_EQ(platform::stringFromData(*raw()->object("WidgetDatabase.ScreenTimeToday")->dataValue()),
              R"({"startOfDay":100.0,"screenTime":3600.0})");

    // A new value replaces the old one entirely: nothing of the first record remains.
    AppGroupKeys::screenTimeToday().set(emptyDay(Date(200)));
    EXPECT_FALSE(WidgetDatabase::screenTimeToday()->screenTime);

    WidgetDatabase::setTags({tag("a", "A")});
    EXPECT_EQ(WidgetDatabase::tags().at(0).title, "A");
    WidgetDatabase::setLastestLockTime(Date(5));
    EXPECT_EQ(WidgetDatabase::lastestLockTime(), Date(5));
    WidgetDatabase::setLastestLockTime(std::nullopt);
    EXPECT_FALSE(WidgetDatabase::lastestLockTime());
}

TEST_F(WidgetDatabaseTests, UndecodableValuesReadAsDefaultsAndAreLogged) {
    raw()->set("WidgetDatabase.ScreenTimeToday", platform::dataFromString(R"({"screenTime":1})"));
    raw()->set("WidgetDatabase.WidgetTags", platform::dataFromString("not json"));
    raw()->set("WidgetDatabase.ScreenTimeGoal", "an hour");
    raw()->set("WidgetDatabase.WidgetFocusState", platform::dataFromString(R"({"state":9})"));
    EXPECT_FALSE(WidgetDatabase::screenTimeToday());
    EXPECT_TRUE(WidgetDatabase::tags().empty());
    EXPECT_FALSE(WidgetDatabase::screenTimeGoal());
    EXPECT_FALSE(WidgetDatabase::currentFocusState());
    EXPECT_EQ(logged.size(), 4u);
}

TEST_F(WidgetDatabaseTests, IntentTagsAreAbsentUntilWrittenAndLookedUpExactly) {
    IntentDatabase::setTags({});
    ASSERT_TRUE(IntentDatabase::tags());
    EXPECT_TRUE(IntentDatabase::tags()->empty());
    IntentDatabase::setTags({tag("ID", "first"), tag("ID", "second"), tag("other", "x")});
    EXPECT_EQ(IntentDatabase::tag("ID")->title, "first");
    EXPECT_FALSE(IntentDatabase::tag("id"));
    EXPECT_EQ(IntentDatabase::tags()->size(), 3u);
}

// Every test runs in a fresh process: the dates start absent whatever an earlier run set.
TEST_F(WidgetDatabaseTests, RefreshDatesStartAbsentAndAreForgotten) {
    EXPECT_FALSE(WidgetDatabase::recentWidgetScreenTimeDataRefreshDate);
    EXPECT_FALSE(WidgetDatabase::recentWidgetFocusDataRefreshDate);
    WidgetDatabase::recentWidgetScreenTimeDataRefreshDate = Date::now();
    WidgetDatabase::recentWidgetFocusDataRefreshDate = Date::now();
    WidgetDatabase::setNeedsRefreshData();
    EXPECT_FALSE(WidgetDatabase::recentWidgetScreenTimeDataRefreshDate);
    EXPECT_FALSE(WidgetDatabase::recentWidgetFocusDataRefreshDate);
}

TEST_F(WidgetDatabaseTests, UnlockTimeWrittenByAnotherProcessIsReadUnderItsStoredSpelling) {
    WidgetDatabase::lastestUnlockTime();  // open the suite before forking, as a running process would
    pid_t child = fork();
    if (child == 0) {
        auto suite = platform::UserDefaults::suite("group.app.dorvane");
        suite->set("WidgetDatabase.LatestUnlockTime", Date(111));  // the corrected spelling is not the key
        WidgetDatabase::setLastestLockTime(Date(222));
        suite->set("WidgetDatebase.LatestUnlockTime", Date(333));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(WidgetDatabase::lastestUnlockTime(), Date(333));
    EXPECT_EQ(WidgetDatabase::lastestLockTime(), Date(222));
}
