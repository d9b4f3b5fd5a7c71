// The phone's end of the watch link on its own: what it stores and applies, and
// the dictionary it sends the watch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <sstream>

#include "core/Extensions/Bundle.hpp"
#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Modules/CloudService/CloudService.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "host/WatchInsight.hpp"
#include "host/WatchPhoneEnd.hpp"
#include "platform/cloudkit/LocalCloud.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "support/TestSupport.hpp"

using namespace dorvane;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PropertyList;

namespace {

class WatchPhoneEndTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::Bundle::setMain(platform::Bundle(Bundle::mainIdentifier(), {}));
        Database::start();
        link = std::make_unique<platform::WCSession>(platform::WCSession::Role::phone, root() / "System" / "WatchLink");
        phoneEnd = std::make_unique<host::WatchPhoneEnd>(*link, out);
    }
    void TearDown() override {
        // The cloud sync the start began ends here, before the root and the process's statics go away.
        using Kind = CloudService::SyncState::Kind;
        auto& loop = platform::RunLoop::main();
        EXPECT_TRUE(loop.runUntil(
            [] {
                auto kind = CloudService::syncState().kind;
                return kind == Kind::success || kind == Kind::failed;
            },
            60));
        for (int round = 0; round < 3; ++round) {
            loop.runUntilIdle();
            BackgroundWorker::shared().run([] {});
            platform::LocalCloud::shared().waitForCloudThread();
            // Today's refresh that a finished run asked for.
            Database::queue().safeSync([] {});
            loop.runUntilIdle();
        }
        phoneEnd.reset();
        link.reset();
        PlatformTest::TearDown();
    }
    // Hands a message to the phone's end and runs what it queued; returns whether it replied.
    bool deliver(const PlistDictionary& message) {
        bool replied = false;
        phoneEnd->sessionDidReceiveMessage(*link, message, [&](const PlistDictionary&) { replied = true; });
        platform::RunLoop::main().runUntilIdle();
        return replied;
    }
    // A session id as a watch makes it (a UUID), from one letter.
    static std::string uuid(char letter) {
        std::string id(36, letter);
        for (std::size_t dash : {8, 13, 18, 23}) id[dash] = '-';
        return id;
    }
    static PlistDictionary finished(const std::string& id, double progress) {
        const platform::Date end = testsupport::referenceDate();
        return {{"id", id},
                {"tagID", "default"},
                {"focusType", "countdown"},
                {"start", platform::Date(end.timeIntervalSinceReferenceDate() - progress)},
                {"end", end},
                {"progress", progress},
                {"goal", 1500.0},
                {"deviceName", "Watch"}};
    }

    std::ostringstream out;
    std::unique_ptr<platform::WCSession> link;
    std::unique_ptr<host::WatchPhoneEnd> phoneEnd;
};

TEST_F(WatchPhoneEndTest, FinishedSessionsAreStoredOnceByIdBeforeTheReply) {
    const PlistArray sessions{finished(uuid('A'), 1500), finished(uuid('B'), 600),
                              PlistDictionary{{"id", uuid('C')}, {"tagID", "default"}}};
    EXPECT_TRUE(deliver({{"Watch.watchFocusesToSync", sessions}, {"Watch.watchFocusesSyncID", "S1"}}));
    EXPECT_TRUE(deliver({{"Watch.watchFocusesToSync", sessions}, {"Watch.watchFocusesSyncID", "S2"}}));
    EXPECT_NE(out.str().find("sync S1: 2 stored, 0 already stored, 1 refused"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("sync S2: 0 stored, 2 already stored, 1 refused"), std::string::npos) << out.str();
    auto stored = Database::getFocus(uuid('A'));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->progress, 1500);
    EXPECT_EQ(stored->watchName, "Watch");
    EXPECT_EQ(stored->type(), AbstractFocusType::countdown);
    EXPECT_FALSE(Database::getFocus(uuid('C')));
}

TEST_F(WatchPhoneEndTest, TagModesAndGoalsAreApplied) {
    const auto tags = Database::getTags(false, true);
    ASSERT_FALSE(tags.empty());
    const std::string tag = tags.front();
    EXPECT_TRUE(deliver({{"Watch.needsSyncTag", tag}, {"focusType", FocusType::countdown(900).toJSON()}}));
    EXPECT_EQ(Database::getTag(tag)->type(), FocusType::countdown(900));
    EXPECT_TRUE(deliver({{"Watch.needsSyncTag", "no-such-tag"}, {"focusType", FocusType::countdown(60).toJSON()}}));
    EXPECT_TRUE(deliver({{"Watch.needsSyncTag", tag}, {"focusType", "countdown"}}));
    EXPECT_EQ(Database::getTag(tag)->type(), FocusType::countdown(900))
        << "a mode that does not decode changes nothing";

    deliver({{"Watch.needsSyncScreenTimeGoal", 7200.0}});
    deliver({{"Watch.needsSyncPickupGoal", 40}});
    deliver({{"Watch.needsSyncSleepTimeGoal", 30000}});
    EXPECT_EQ(Settings::defaultScreenTimeGoal(), 7200);
    EXPECT_EQ(Settings::defaultPickupGoal(), 40);
    EXPECT_EQ(Settings::defaultSleepTimeGoal(), 30000);
    // Goals that are not sound numbers are refused.
    deliver({{"Watch.needsSyncScreenTimeGoal", std::numeric_limits<double>::infinity()}});
    deliver({{"Watch.needsSyncPickupGoal", 40.5}});
    deliver({{"Watch.needsSyncSleepTimeGoal", -1.0}});
    EXPECT_EQ(Settings::defaultScreenTimeGoal(), 7200);
    EXPECT_EQ(Settings::defaultPickupGoal(), 40);
    EXPECT_EQ(Settings::defaultSleepTimeGoal(), 30000);
}

// What no watch can have sent is refused and logged; the link and the store go on.
TEST_F(WatchPhoneEndTest, WhatNoWatchCanHaveSentIsRefused) {
    std::mutex logMutex;
    std::vector<std::string> logged;
    platform::SystemLog::setSink([&](platform::LogLevel, const std::string& line) {
        std::lock_guard lock(logMutex);
        logged.push_back(line);
    });
    const double now = platform::Date::now().timeIntervalSinceReferenceDate();
    auto with = [&](const char* key, PropertyList value) {
        PlistDictionary session = finished(uuid('D'), 600);
        session[key] = std::move(value);
        return session;
    };
    struct Case {
        PlistDictionary session;
        const char* why;
    };
    const Case cases[] = {
        {with("progress", -5000.0), "progress outside a day"},
        {with("progress", 1e300), "progress outside a day"},
        {with("goal", 1e308), "goal outside a day"},
        {with("goal", static_cast<long long>(1) << 62), "goal outside a day"},
        {with("start", platform::Date(now + 60)), "ends before it starts"},
        {with("start", platform::Date(-63113904000.0)), "dated far from now"},  // the year 1
        {with("end", platform::Date(252423993600.0)), "dated far from now"},    // the year 9999
        {with("tagID", "no-such-tag"), "unknown tag"},
        {with("tagID", ""), "without a tag"},
        {with("id", ""), "not a UUID"},
        {with("id", std::string(600 * 1024, 'x')), "not a UUID"},
        {with("deviceName", std::string(600 * 1024, 'x')), "device name too long"},
    };
    PlistArray sessions;
    for (const auto& c : cases) sessions.emplace_back(c.session);
    sessions.emplace_back(finished(uuid('E'), 600));
    EXPECT_TRUE(deliver({{"Watch.watchFocusesToSync", sessions}, {"Watch.watchFocusesSyncID", "S"}}));
    EXPECT_NE(out.str().find("sync S: 1 stored, 0 already stored, 12 refused"), std::string::npos) << out.str();
    EXPECT_FALSE(Database::getFocus(uuid('D')));
    EXPECT_TRUE(Database::getFocus(uuid('E')));
    for (const auto& c : cases) {
        std::lock_guard lock(logMutex);
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                                [&](const std::string& line) { return line.find(c.why) != std::string::npos; }))
            << c.why;
    }

    // Tag modes and goals past what a watch offers, or not numbers at all.
    const std::string tag = Database::getTags(false, true).front();
    const FocusType before = Database::getTag(tag)->type();
    PlistDictionary nanGoal = FocusType::countdown(900).toJSON();
    nanGoal["goal"] = std::nan("");
    for (const PlistDictionary& mode : {nanGoal, FocusType::countdown(-100).toJSON(), FocusType::countdown(1e308).toJSON(),
                                        FocusType::pomodoro(1500, -1, 4, 900, false).toJSON()}) {
        EXPECT_TRUE(deliver({{"Watch.needsSyncTag", tag}, {"focusType", mode}}));
        EXPECT_EQ(Database::getTag(tag)->type(), before);
    }
    EXPECT_TRUE(deliver({{"Watch.needsSyncTag", ""}, {"focusType", FocusType::countdown(900).toJSON()}}));
    const double screenTime = Settings::defaultScreenTimeGoal();
    const auto pickups = Settings::defaultPickupGoal();
    deliver({{"Watch.needsSyncScreenTimeGoal", 1e308}});
    deliver({{"Watch.needsSyncPickupGoal", static_cast<long long>(1) << 62}});
    deliver({{"Watch.needsSyncSleepTimeGoal", -100.0}});
    EXPECT_EQ(Settings::defaultScreenTimeGoal(), screenTime);
    EXPECT_EQ(Settings::defaultPickupGoal(), pickups);
    EXPECT_NE(out.str().find("phone: refused a pickup goal"), std::string::npos) << out.str();

    // What the phone sends back still fits the link.
    EXPECT_LT(platform::PropertyList(phoneEnd->watchData()).serialize().size(), 64u * 1024);
    platform::SystemLog::setSink(nullptr);
}

TEST_F(WatchPhoneEndTest, TheWatchDataHasTheThreePayloadsAndAGrowingStamp) {
    deliver({{"Watch.watchFocusesToSync", PlistArray{finished(uuid('A'), 1500)}}});
    PlistDictionary first = phoneEnd->watchData();
    PlistDictionary second = phoneEnd->watchData();
    const auto* screenTime = first.at("screentime").dictionaryValue();
    ASSERT_TRUE(screenTime);
    const double stamp = *screenTime->at("Watch.screenTime.dataTimestamp").realValue();
    EXPECT_GT(*second.at("screentime").dictionaryValue()->at("Watch.screenTime.dataTimestamp").realValue(), stamp)
        << "the clock stands still, the stamp still grows";
    EXPECT_TRUE(screenTime->at("Watch.screenTime.screenTimeOfToday").dictionaryValue()->count("startOfDay"));
    const auto* settings = first.at("settings").dictionaryValue();
    EXPECT_EQ(settings->at("Watch.Settings.PickupGoal").type(), platform::PropertyList::Type::integer);
    const auto* focus = first.at("focus").dictionaryValue();
    const auto* tags = focus->at("Watch.focus.tags").arrayValue();
    ASSERT_FALSE(tags->empty());
    for (const auto& tag : *tags) {
        const auto& raw = *tag.dictionaryValue();
        EXPECT_TRUE(raw.at("tagID").stringValue());
        EXPECT_EQ(raw.at("focusType").type(), platform::PropertyList::Type::data);
        if (*raw.at("tagID").stringValue() == "default") {
            EXPECT_EQ(raw.at("todayFocusTime"), platform::PropertyList(1500.0));
        }
    }
    EXPECT_EQ(focus->at("Watch.focus.weekFocuses").arrayValue()->size(), 1u);
    EXPECT_EQ(*focus->at("Watch.focus.recentFocus").dictionaryValue()->at("id").stringValue(), uuid('A'));
}

// The insights the phone shares with the watch come from the store's pickups.
TEST_F(WatchPhoneEndTest, InsightsAreMadeFromTheStoresFigures) {
    platform::TimeZone::setCurrent(platform::TimeZone("UTC"));
    const platform::Date now = platform::Date::now();  // Wednesday 1 May 2024, 08:30
    auto calendar = platform::Calendar::current();
    auto dayStart = [&](platform::Date from, int days) {
        return *calendar.dateByAdding(platform::Calendar::Component::day, days, calendar.startOfDay(from));
    };
    auto pickups = [](platform::Date day, double seconds) {
        // In pieces of at most an hour, from 09:00.
        for (double done = 0; done < seconds; done += 3600)
            Database::addPickup(day + 32400 + 2 * done, day + 32400 + 2 * done + std::min(3600.0, seconds - done));
    };
    pickups(dayStart(now, -1), 7200);
    pickups(dayStart(now, -2), 5400);
    // Last week: every day an hour, but one of two; the week before: every day two hours.
    const platform::Date lastWeek = dayStart(startOfWeek(now), -7);
    const platform::Date weekBefore = dayStart(startOfWeek(now), -14);
    for (int k = 0; k < 7; ++k) {
        pickups(dayStart(lastWeek, k), k == 3 ? 7200 : 3600);
        pickups(dayStart(weekBefore, k), 7200);
    }
    platform::RunLoop::main().runUntilIdle();
    Database::queue().safeSync([] {});

    auto daily = host::makeWatchInsight("daily", now);
    ASSERT_TRUE(daily);
    EXPECT_TRUE(daily->identifier.ends_with(".UserNotification.NotificationType.dailyInsight")) << daily->identifier;
    EXPECT_EQ(daily->content.categoryIdentifier, "ShareWithWatch");
    EXPECT_EQ(daily->content.userInfo,
              (PlistDictionary{{"yesterday", 7200.0}, {"theDayBeforeYesterday", 5400.0}}));
    EXPECT_EQ(daily->content.body, "Yesterday's screen time: 2h, 30m more than the day before");

    auto weekly = host::makeWatchInsight("weekly", now);
    ASSERT_TRUE(weekly);
    EXPECT_TRUE(weekly->identifier.ends_with(".UserNotification.NotificationType.weeklyInsight"));
    const auto& days = *weekly->content.userInfo.at("lastWeekScreenTimes").arrayValue();
    ASSERT_EQ(days.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        const auto& day = *days[k].dictionaryValue();
        EXPECT_EQ(*day.at("startOfDay").dateValue(), dayStart(lastWeek, k));
        EXPECT_EQ(day.at("screenTime"), platform::PropertyList(k == 3 ? 7200.0 : 3600.0));
    }
    // Positive: the average went down from two hours to eight hours over seven days.
    EXPECT_DOUBLE_EQ(*weekly->content.userInfo.at("averageScreenTimeDifference").realValue(), 7200 - 8 * 3600 / 7.0);
    EXPECT_EQ(weekly->content.body, "Average daily screen time last week: 1h8m, 51m less than the week before");
    EXPECT_FALSE(host::makeWatchInsight("monthly", now));
}

}  // namespace
