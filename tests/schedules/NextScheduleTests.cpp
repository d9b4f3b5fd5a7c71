#include <gtest/gtest.h>

#include "ScheduleTestSupport.hpp"
#include "schedules/SelectionTest.hpp"

using namespace dorvane;
using platform::Date;
using Schedule = ScheduleGroup::Schedule;

namespace {
using NextScheduleTests = testsupport::ScheduleTest;

std::string nextId() {
    auto next = ScheduleCenter::shared().getNextGroupSchedule();
    return next ? next->nextSchedule.id : "none";
}
}  // namespace

TEST_F(NextScheduleTests, WithoutGroupsNothingIsNextAndNothingIsBlocked) {
    auto ongoing = center().getOngoingGroups();
    EXPECT_EQ(ongoing->remainInterval(), 0);
    EXPECT_EQ(ongoing->blockedDescription(), "0 apps");
    EXPECT_FALSE(center().getNextGroupSchedule());
}

TEST_F(NextScheduleTests, TheEarliestStartWinsAndTiesGoToTheEarlierGroupThenTheEarlierId) {
    // It is Wednesday 10:00. "first" lists its 14:00 window before its 12:00 one.
    addGroup("first", apps({"com.example.a"}), {{today(14, 0), today(15, 0)}, {today(12, 0), today(13, 0)}});
    addGroup("second", apps({"com.example.b"}), {{today(12, 0), today(12, 30)}});
    EXPECT_EQ(nextId(), "first.window1");
    // Within one group the earlier id wins.
    center().deleteGroup(center().scheduleGroups()[0]);
    addGroup("third", {}, {{today(12, 0), today(12, 45)}, {today(12, 0), today(12, 15)}});
    EXPECT_EQ(nextId(), "second.window0");
    center().deleteGroup(center().scheduleGroups()[0]);
    EXPECT_EQ(nextId(), "third.window0");

    auto next = center().getNextGroupSchedule().value();
    EXPECT_EQ(next.nextStartTime(), today(12, 0));
    EXPECT_EQ(next.nextInterval(), platform::DateInterval(today(12, 0), today(12, 45)));
    // Once its window has begun, the kept value reports the following one.
    clock->set(today(12, 10));
    EXPECT_EQ(next.nextStartTime(), local(2024, 5, 2, 12, 0));
}

TEST_F(NextScheduleTests, AScheduleInForceCompetesWithItsFollowingWindow) {
    // In force now (9:00 to 11:00 every day): its next window is tomorrow at 9:00.
    addGroup("now", apps({"com.example.a"}), {{today(9, 0), today(11, 0)}});
    // Thursday only, from 13:00: later than tomorrow 9:00.
    addGroup("thursday", {}, {{today(13, 0), today(14, 0)}}, {RepeatingDays::thu()});
    EXPECT_EQ(nextId(), "now.window0");
    EXPECT_EQ(center().getNextGroupSchedule()->nextStartTime(), local(2024, 5, 2, 9, 0));
    // Thursday 8:00 instead: earlier than 9:00.
    addGroup("early", {}, {{today(8, 0), today(8, 30)}}, {RepeatingDays::thu()});
    EXPECT_EQ(nextId(), "early.window0");
}

TEST_F(NextScheduleTests, UnmonitoredOrMissingSchedulesAreNeverNext) {
    auto table = center().childSchedules();
    table.insert_or_assign("idle", Schedule("idle", today(10, 30), today(11, 0), RepeatingDays::allCases(), "g"));
    center().setChildSchedules(table);
    center().updateGroup(ScheduleGroup("g", "G", {}, {"missing", "idle"}));
    EXPECT_FALSE(center().getNextGroupSchedule());
    addGroup("later", {}, {{today(16, 0), today(17, 0)}});
    EXPECT_EQ(nextId(), "later.window0");
    // Its monitoring stopped: nothing is next any more.
    center().stopMonitoringSchedules(center().scheduleGroups()[1].schedules());
    EXPECT_FALSE(center().getNextGroupSchedule());
}

TEST_F(NextScheduleTests, SecondsLeftRunToTheEndOfTheCurrentRange) {
    platform::FamilyActivitySelection selection = apps({"com.example.a", "com.example.b"});
    selection.categories.insert(category("games"));
    addGroup("work", selection, {{today(9, 0), today(11, 0)}});
    auto ongoing = center().getOngoingGroups();
    EXPECT_EQ(ongoing->remainInterval(), 3600);
    EXPECT_EQ(ongoing->blockedDescription(), "3 apps and categories");
    // The snapshot reads the clock again; at the range's very end nothing is left.
    clock->set(today(10, 59, 30));
    EXPECT_EQ(ongoing->remainInterval(), 30);
    clock->set(today(11, 0));
    EXPECT_EQ(ongoing->remainInterval(), 0);
}

TEST_F(NextScheduleTests, CountTexts) {
    struct Case {
        std::int64_t apps, categories;
        std::string text;
    };
    const std::vector<Case> cases{
        {0, 0, "0 apps"},
        {1, 0, "1 app"},
        {3, 0, "3 apps"},
        {0, 1, "1 category"},
        {0, 4, "4 categories"},
        {1, 1, "2 apps and categories"},
        {2, 3, "5 apps and categories"},
        // Negative counts read as 0.
        {-2, 0, "0 apps"},
        {-1, -5, "0 apps"},
        {-3, 1, "1 category"},
        {-3, 4, "4 categories"},
        {2, -1, "2 apps"},
        {1, -7, "1 app"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScheduleCenter::blockDescription(c.apps, c.categories), c.text) << c.apps << ", " << c.categories;
    // Counts too large to add keep their sum from wrapping.
    const auto max = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(ScheduleCenter::blockDescription(max, 1), std::to_string(max) + " apps and categories");
}

TEST_F(NextScheduleTests, SelectionTest) {
    using platform::ActivityCategoryToken;
    using platform::ApplicationToken;
    auto appWith = [](std::optional<std::string> bundleId, std::optional<std::string> token) {
        return platform::Application{token ? std::optional<ApplicationToken>(ApplicationToken(*token)) : std::nullopt,
                                     bundleId, std::nullopt};
    };
    platform::FamilyActivitySelection selection;
    selection.applications.insert(appWith("com.example.mail", "t-mail"));
    selection.applications.insert(appWith(std::nullopt, "t-hidden"));
    selection.categories.insert(category("c-games"));

    struct Case {
        const char* what;
        platform::Application app;
        std::optional<platform::ActivityCategory> category;
        bool contained;
    };
    const std::vector<Case> cases{
        {"same bundle identifier, other token", appWith("com.example.mail", "t-other"), std::nullopt, true},
        {"same token, no bundle identifier", appWith(std::nullopt, "t-hidden"), std::nullopt, true},
        {"same token, other bundle identifier", appWith("com.example.x", "t-mail"), std::nullopt, true},
        // Both lack the identifier: the tokens decide, not the two absences.
        {"no bundle identifier, other token", appWith(std::nullopt, "t-stranger"), std::nullopt, false},
        {"no bundle identifier, no token", appWith(std::nullopt, std::nullopt), std::nullopt, false},
        {"unknown app", appWith("com.example.x", "t-x"), std::nullopt, false},
        {"unknown app in a selected category", appWith("com.example.x", "t-x"), category("c-games"), true},
        {"unknown app in another category", appWith("com.example.x", "t-x"), category("c-news"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(containsApp(selection, c.app, c.category), c.contained) << c.what;
        EXPECT_EQ(ScheduleGroup("g", "G", selection, {}).containsApp(c.app, c.category), c.contained) << c.what;
        OldVersionSchedule focus = OldVersionSchedule::defaultFocusSchedule();
        focus.selectionToDiscourage = selection;
        EXPECT_EQ(focus.containsApp(c.app, c.category), c.contained) << c.what;
    }

    // A selected category without a token matches neither a category without one
    // nor the absence of a category.
    platform::FamilyActivitySelection untokened;
    untokened.categories.insert(platform::ActivityCategory{std::nullopt});
    EXPECT_FALSE(containsApp(untokened, appWith("com.example.x", "t-x"), std::nullopt));
    EXPECT_FALSE(containsApp(untokened, appWith("com.example.x", "t-x"), platform::ActivityCategory{std::nullopt}));
    // An empty selection never matches; web domains and tokens alone are not consulted.
    platform::FamilyActivitySelection empty;
    empty.webDomains.insert(platform::WebDomain{platform::WebDomainToken("t-mail"), "mail.example"});
    EXPECT_FALSE(containsApp(empty, appWith("com.example.mail", "t-mail"), category("c-games")));
}

// One moment (the registrations, the clock and the calendar read once) answers every
// question as the single questions asked at that time do, and keeps to its time.
TEST_F(NextScheduleTests, AMomentAnswersAsTheSingleQuestionsAndKeepsToItsTime) {
    addGroup("now", apps({"com.example.a"}), {{today(9, 0), today(11, 0)}, {today(10, 30), today(12, 0)}});
    addGroup("thursday", {}, {{today(13, 0), today(14, 0)}}, {RepeatingDays::thu()});
    addGroup("once", {}, {{today(16, 0), today(17, 0)}}, {});
    auto table = center().childSchedules();
    table.insert_or_assign("idle", Schedule("idle", today(10, 30), today(11, 0), RepeatingDays::allCases(), "g"));
    center().setChildSchedules(table);

    const auto moment = ScheduleWindow::Moment::now();
    EXPECT_EQ(moment.date(), today(10, 0));
    for (const auto& [id, schedule] : center().childSchedules()) {
        EXPECT_EQ(schedule.isScheduled(moment), schedule.isScheduled()) << id;
        for (bool includeOngoing : {true, false})
            EXPECT_EQ(schedule.nextInterval(moment, includeOngoing), schedule.nextInterval(includeOngoing)) << id;
    }
    EXPECT_FALSE(moment.isScheduled("idle"));
    auto ongoing = center().getOngoingGroups(moment);
    ASSERT_EQ(ongoing->groups.size(), 1u);
    EXPECT_EQ(ongoing->groups[0].ongoingSchedules.size(), 1u);
    EXPECT_EQ(ongoing->groups[0].ongoingSchedules, center().getOngoingGroups()->groups[0].ongoingSchedules);
    EXPECT_EQ(ongoing->closestTimeRange(moment), ongoing->closestTimeRange());
    auto next = center().getNextGroupSchedule(moment);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->first, center().getNextGroupSchedule());
    EXPECT_EQ(next->second, next->first.nextInterval());

    // Later the single questions move on; the moment still answers for 10:00.
    const auto before = moment.nextInterval("now.window1", today(10, 30), today(12, 0), RepeatingDays::allCases(), false);
    clock->set(today(10, 45));
    EXPECT_EQ(moment.nextInterval("now.window1", today(10, 30), today(12, 0), RepeatingDays::allCases(), false), before);
    EXPECT_NE(center().childSchedules().at("now.window1").nextInterval(false), before);
    EXPECT_EQ(center().getOngoingGroups(moment)->groups[0].ongoingSchedules.size(), 1u);
    EXPECT_EQ(center().getOngoingGroups()->groups[0].ongoingSchedules.size(), 2u);
}
