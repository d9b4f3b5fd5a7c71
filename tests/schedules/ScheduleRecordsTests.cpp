#include <gtest/gtest.h>

#include "ScheduleTestSupport.hpp"
#include "platform/foundation/KeyedCoding.hpp"
#include "schedules/ScheduleKeys.hpp"

using namespace dorvane;
using platform::Date;
using platform::DateInterval;
using Schedule = ScheduleGroup::Schedule;

namespace {
class ScheduleRecordsTests : public testsupport::ScheduleTest {
protected:
    // A window stored in the centre, monitored or not.
    static Schedule stored(const std::string& id, Date start, Date end, std::vector<RepeatingDays> days,
                           bool monitored = true) {
        Schedule schedule(id, start, end, std::move(days), "g");
        auto table = center().childSchedules();
        table.insert_or_assign(id, schedule);
        center().setChildSchedules(table);
        if (monitored) {
            EXPECT_FALSE(center().monitoringSchedule(schedule));
        }
        return schedule;
    }
};
}  // namespace

TEST_F(ScheduleRecordsTests, WeekdaysAreOneToSevenFromSunday) {
    for (int raw : {0, 8, -1, 100}) EXPECT_FALSE(RepeatingDays::fromRawValue(raw)) << raw;
    std::vector<int> raws;
    for (auto day : RepeatingDays::allCases()) raws.push_back(day.rawValue());
    EXPECT_EQ(raws, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(RepeatingDays::fromRawValue(4), RepeatingDays::wed());
    EXPECT_EQ(RepeatingDays::weekdays().size(), 5u);
    EXPECT_EQ(RepeatingDays::weekends(), (std::set<RepeatingDays>{RepeatingDays::sun(), RepeatingDays::sat()}));
    EXPECT_EQ(RepeatingDays::fullWeek().size(), 7u);
    EXPECT_EQ(RepeatingDays::sun().shortSymbol(), "Sun");
    EXPECT_EQ(RepeatingDays::sat().veryShortSymbol(), "S");
    platform::Locale::setCurrent(platform::Locale("de_DE"));
    EXPECT_EQ(RepeatingDays::mon().shortSymbol(), "Mo.");
}

TEST_F(ScheduleRecordsTests, StoredFormsUseTheirFieldNamesAndRefuseBadRecords) {
    Schedule schedule("s1", Date(100), Date(200), {RepeatingDays::mon(), RepeatingDays::sun()}, "g1");
    EXPECT_EQ(platform::encodeToJSONString(schedule),
              R"({"id":"s1","start":100.0,"end":200.0,"repeatingDays":[2,1],"groupID":"g1"})");
    EXPECT_EQ(platform::decodeFromJSONString<Schedule>(platform::encodeToJSONString(schedule)), schedule);

    ScheduleGroup group("g1", "Work", apps({"com.example.mail"}), {"s1"});
    auto json = platform::encodeToJSON(group);
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "selection", "scheduleIds"}));
    EXPECT_EQ(platform::decodeFromJSON<ScheduleGroup>(json), group);

    auto focus = OldVersionSchedule::defaultFocusSchedule();
    json = platform::encodeToJSON(focus);
    keys.clear();
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "start", "end", "selectionToDiscourage", "repeatingDays"}));
    EXPECT_EQ(platform::decodeFromJSON<OldVersionSchedule>(json), focus);

    const char* bad[] = {
        R"({"id":"s","start":1,"end":2,"repeatingDays":[8],"groupID":""})",
        R"({"id":"s","start":1,"end":2,"repeatingDays":[0],"groupID":""})",
        R"({"id":"s","start":1,"end":2,"repeatingDays":[1]})",
        R"({"id":"s","start":"1","end":2,"repeatingDays":[1],"groupID":""})",
    };
    for (const char* text : bad) EXPECT_THROW(platform::decodeFromJSONString<Schedule>(text), platform::DecodingError);
    EXPECT_THROW(platform::decodeFromJSONString<ScheduleGroup>(R"({"id":"g","name":"n","scheduleIds":[]})"),
                 platform::DecodingError);
}

TEST_F(ScheduleRecordsTests, BreakWindowsAreAtLeastFifteenMinutesAndEndOnTime) {
    struct Case {
        double duration;
        Date start;
        Date end;
    } cases[] = {
        {600, today(9, 55), today(10, 10)},
        {900, today(10, 0), today(10, 15)},
        {1800, today(10, 0), today(10, 30)},
        {0, today(9, 45), today(10, 0)},
    };
    for (const auto& c : cases) {
        auto window = Schedule::breakSchedule(c.duration);
        EXPECT_EQ(window.start, c.start) << c.duration;
        EXPECT_EQ(window.end, c.end) << c.duration;
        EXPECT_EQ(window.id, "Quellane.BreakSchedule");
        EXPECT_EQ(window.repeatingDays, RepeatingDays::allCases());
        EXPECT_EQ(window.groupID, "");
        EXPECT_TRUE(window.activitySchedule().repeats());
    }
}

TEST_F(ScheduleRecordsTests, ActivityScheduleKeepsTimesOfDayOnly) {
    Schedule schedule("s", today(8, 30, 45), local(2020, 1, 1, 17, 15, 30), {}, "g");
    auto activity = schedule.activitySchedule();
    EXPECT_EQ(activity.intervalStart(), (platform::TimeOfDayComponents{8, 30, std::nullopt}));
    EXPECT_EQ(activity.intervalEnd(), (platform::TimeOfDayComponents{17, 15, 30}));
    EXPECT_FALSE(activity.repeats());
    EXPECT_FALSE(activity.warningTime());

    auto focus = OldVersionSchedule::defaultFocusSchedule();
    EXPECT_EQ(focus.id, "Schedule.Focus");
    EXPECT_EQ(focus.activityName().rawValue, "Schedule.Focus");
    EXPECT_EQ(focus.activitySchedule().intervalStart(), (platform::TimeOfDayComponents{0, 0, std::nullopt}));
    EXPECT_EQ(focus.activitySchedule().intervalEnd(), (platform::TimeOfDayComponents{23, 59, 59}));
    EXPECT_TRUE(focus.activitySchedule().repeats());
    EXPECT_EQ(focus.repeatingDays, RepeatingDays::allCases());
    EXPECT_EQ(focus.selectionToDiscourage, platform::FamilyActivitySelection(false));
}

TEST_F(ScheduleRecordsTests, NextIntervalFollowsMonitoringAndWeekdays) {
    // Not monitored: nothing, although the system schedule has a next window.
    auto idle = stored("idle", today(9, 0), today(11, 0), {}, false);
    EXPECT_FALSE(idle.isScheduled());
    EXPECT_TRUE(idle.activitySchedule().nextInterval());
    EXPECT_FALSE(idle.nextInterval(true));
    EXPECT_FALSE(idle.nextInterval(false));

    // Without repeat days: the window in force, or none (not tomorrow's).
    auto once = stored("once", today(9, 0), today(11, 0), {});
    EXPECT_TRUE(once.isScheduled());
    EXPECT_EQ(once.nextInterval(true), DateInterval(today(9, 0), today(11, 0)));
    EXPECT_FALSE(once.nextInterval(false));

    // Every day and in force: tomorrow's when the ongoing one is passed over.
    auto daily = stored("daily", today(9, 0), today(11, 0), RepeatingDays::allCases());
    EXPECT_EQ(daily.nextInterval(true), DateInterval(today(9, 0), today(11, 0)));
    EXPECT_EQ(daily.nextInterval(false), DateInterval(local(2024, 5, 2, 9, 0), local(2024, 5, 2, 11, 0)));

    // Mondays only, asked on a Wednesday: next Monday, same length.
    auto monday = stored("monday", today(12, 0), today(13, 30), {RepeatingDays::mon()});
    EXPECT_EQ(monday.nextInterval(false), DateInterval(local(2024, 5, 6, 12, 0), local(2024, 5, 6, 13, 30)));

    // Wednesdays only, in force now: with the ongoing one passed over, next week's.
    auto weekly = stored("weekly", today(9, 0), today(11, 0), {RepeatingDays::wed()});
    EXPECT_EQ(weekly.nextInterval(true), DateInterval(today(9, 0), today(11, 0)));
    EXPECT_EQ(weekly.nextInterval(false), DateInterval(local(2024, 5, 8, 9, 0), local(2024, 5, 8, 11, 0)));

    // Across the change to summer time the window keeps its clock time.
    clock->set(local(2024, 3, 27, 12, 0));
    EXPECT_EQ(monday.nextInterval(false), DateInterval(local(2024, 4, 1, 12, 0), local(2024, 4, 1, 13, 30)));

    // A window that runs past midnight belongs to the day it starts on.
    clock->set(local(2024, 5, 4, 1, 0));  // a Saturday night after a Friday
    auto night = stored("night", today(22, 0), today(2, 0), {RepeatingDays::fri()});
    EXPECT_EQ(night.nextInterval(true), DateInterval(local(2024, 5, 3, 22, 0), local(2024, 5, 4, 2, 0)));
}

TEST_F(ScheduleRecordsTests, AWindowWithoutRepeatDaysHappensOnceAfterMonitoringBegan) {
    // Monitored at 10:00: today's 9:00 to 11:00 (in force) and today's 12:00 to 13:00.
    auto running = stored("running", today(9, 0), today(11, 0), {});
    auto later = stored("later", today(12, 0), today(13, 0), {});
    EXPECT_EQ(later.nextInterval(false), DateInterval(today(12, 0), today(13, 0)));
    const ScheduleGroup group("g", "G", {}, {"running", "later"});
    center().updateGroup(group);
    EXPECT_EQ(group.ongoingSchedules().size(), 1u);

    // After both have ended, neither comes again, not even the next day.
    clock->set(today(14, 0));
    EXPECT_FALSE(running.nextInterval(true));
    EXPECT_FALSE(later.nextInterval(true));
    clock->set(local(2024, 5, 2, 10, 0));
    EXPECT_FALSE(running.nextInterval(true));
    EXPECT_FALSE(running.nextInterval(false));
    EXPECT_TRUE(group.ongoingSchedules().empty());
    EXPECT_FALSE(center().getNextGroupSchedule());

    // Monitored anew, it happens once more: its first occurrence from then on.
    EXPECT_FALSE(center().monitoringSchedule(later));
    EXPECT_EQ(later.nextInterval(false), DateInterval(local(2024, 5, 2, 12, 0), local(2024, 5, 2, 13, 0)));
}

TEST_F(ScheduleRecordsTests, GroupsFindTheirSchedulesInTheCentre) {
    auto a = stored("a", today(9, 0), today(11, 0), RepeatingDays::allCases());
    auto b = stored("b", today(12, 0), today(13, 0), RepeatingDays::allCases());
    auto c = stored("c", today(8, 0), today(12, 0), RepeatingDays::allCases(), false);
    ScheduleGroup group("g", "G", {}, {"a", "x", "b", "c"});
    EXPECT_EQ(group.schedules(), (std::vector<Schedule>{a, b, c}));
    // In force: monitored and holding now, both ends included.
    EXPECT_EQ(group.ongoingSchedules(), (std::vector<Schedule>{a}));
    clock->set(today(12, 0));
    EXPECT_EQ(group.ongoingSchedules(), (std::vector<Schedule>{b}));
    clock->set(today(11, 0));
    EXPECT_EQ(group.ongoingSchedules(), (std::vector<Schedule>{a}));
}

TEST_F(ScheduleRecordsTests, NewGroupsAreNumberedAfterTheLargestNumber) {
    const std::string d = ScheduleGroup::defaultName();
    EXPECT_EQ(d, "Schedule");
    struct Case {
        std::vector<std::string> names;
        std::string expected;
    } cases[] = {
        {{}, d},
        {{d}, d + " 1"},
        {{d, d + " 2"}, d + " 3"},
        {{d + " 7"}, d + " 8"},
        {{d + "2"}, d + " 3"},
        {{d + " 2 3"}, d},
        {{d + " Work"}, d},
        {{"Work 5", "My " + d + " 4"}, d},
        {{d + " 9", d + " 1"}, d + " 10"},
        {{d + "  4 "}, d + " 5"},
        {{d + " 9223372036854775807"}, d + " 9223372036854775807"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScheduleGroup::numberedName(d, c.names), c.expected);

    // Through the initialiser, against the centre's groups; a given name stays.
    addGroup("first", {}, {});
    auto second = ScheduleGroup("second", std::nullopt, {}, {});
    EXPECT_EQ(second.name, "Schedule");
    center().updateGroup(second);
    EXPECT_EQ(ScheduleGroup("third", std::nullopt, {}, {}).name, "Schedule 1");
    EXPECT_EQ(ScheduleGroup("fourth", std::string(), {}, {}).name, "");
}
