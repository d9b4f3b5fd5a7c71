#include <gtest/gtest.h>

#include "SharedTestSupport.hpp"
#include "shared/FocusTimeToday.hpp"
#include "shared/ScreenTimeToday.hpp"
#include "shared/WidgetTag.hpp"

using dorvane::FocusTimeToday;
using dorvane::FocusType;
using dorvane::ScreenTimeOfDays;
using dorvane::ScreenTimeToday;
using dorvane::WidgetFocusGoal;
using dorvane::WidgetTag;
using platform::Date;
using testsupport::emptyDay;
using platform::DateInterval;
using platform::DecodingError;

namespace {
template <class T>
T roundTrip(const T& value) {
    return platform::decodeFromJSONString<T>(platform::encodeToJSONString(value));
}
FocusTimeToday::FocusTimeData entry(const char* id, double total) {
    return FocusTimeToday::FocusTimeData(id, std::nullopt, "t", total, std::nullopt, "#FF0000");
}
}  // namespace

TEST(WidgetTagTests, OptionalFieldsAreLeftOutAndReadAsAbsent) {
    WidgetTag tag("ID-1", "Work", std::nullopt, std::nullopt, FocusType::countdown(600), false);
    EXPECT_EQ(platform::encodeToJSONString(tag),
              R"({"id":"ID-1","title":"Work","focusType":{"type":"countdown","goal":600.0},"isDefault":false})");
    auto decoded = platform::decodeFromJSONString<WidgetTag>(
        R"({"id":"a","title":"b","emoji":null,"focusType":{"type":"addTime"},"isDefault":true})");
    EXPECT_FALSE(decoded.emoji);
    EXPECT_FALSE(decoded.focusGoal);
    EXPECT_TRUE(decoded.isDefault);

    WidgetTag full("x", "y", "📚", WidgetFocusGoal{3600, true}, FocusType::defaultPomodoro(), true);
    auto back = roundTrip(full);
    EXPECT_EQ(back.emoji, "📚");
    ASSERT_TRUE(back.focusGoal);
    EXPECT_EQ(back.focusGoal->duration, 3600);
    EXPECT_TRUE(back.focusGoal->isGoal);
    EXPECT_EQ(back.focusType, FocusType::defaultPomodoro());

    // A goal no one can set (a damaged suite's) reads as no goal; the tag still reads.
    for (const char* duration : {"1e308", "-5", "86401"}) {
        auto damaged = platform::decodeFromJSONString<WidgetTag>(
            std::string(R"({"id":"a","title":"b","focusGoal":{"duration":)") + duration +
            R"(,"isGoal":true},"focusType":{"type":"addTime"},"isDefault":false})");
        EXPECT_FALSE(damaged.focusGoal) << duration;
        EXPECT_EQ(damaged.title, "b");
    }
}

TEST(WidgetTagTests, RequiredKeysAndNestedFailuresFailTheTag) {
    for (const char* json : {
             R"({"id":"a","title":"b","focusType":{"type":"addTime"}})",
             R"({"id":"a","focusType":{"type":"addTime"},"isDefault":true})",
             R"({"id":"a","title":"b","isDefault":true})",
             R"({"id":"a","title":"b","focusType":{"type":7},"isDefault":true})",
             R"({"id":"a","title":"b","focusGoal":{"duration":5},"focusType":{"type":"addTime"},"isDefault":true})",
         }) {
        EXPECT_THROW(platform::decodeFromJSONString<WidgetTag>(json), DecodingError) << json;
    }
}

TEST(ScreenTimeTodayTests, OnlyPresentFiguresAreWrittenAndZeroStaysZero) {
    ScreenTimeToday day = emptyDay(Date(1000));
    EXPECT_EQ(platform::encodeToJSONString(day), R"({"startOfDay":1000.0})");
    auto bare = roundTrip(day);
    EXPECT_FALSE(bare.screenTime);
    EXPECT_FALSE(bare.pickupTimes);
    EXPECT_FALSE(bare.bestBreak);

    day.screenTime = 0;
    day.pickupTimes = 12;
    day.firstPickupDate = Date(1100);
    day.bestBreak = DateInterval(Date(1200), Date(1500));
    auto back = roundTrip(day);
    EXPECT_EQ(back.screenTime, 0.0);
    EXPECT_EQ(back.pickupTimes, 12);
    EXPECT_EQ(back.firstPickupDate, Date(1100));
    EXPECT_EQ(back.bestBreak, DateInterval(Date(1200), Date(1500)));

    auto nulls = platform::decodeFromJSONString<ScreenTimeToday>(R"({"startOfDay":5,"screenTime":null})");
    EXPECT_FALSE(nulls.screenTime);
    EXPECT_THROW(platform::decodeFromJSONString<ScreenTimeToday>(R"({"screenTime":5})"), DecodingError);
    EXPECT_THROW(platform::decodeFromJSONString<ScreenTimeToday>(R"({"startOfDay":5,"pickupTimes":"3"})"),
                 DecodingError);

    ScreenTimeOfDays days({day, emptyDay(Date(2000))});
    auto daysBack = roundTrip(days);
    ASSERT_EQ(daysBack.screenTimeOfDays().size(), 2u);
    EXPECT_EQ(daysBack.screenTimeOfDays()[1].startOfDay, Date(2000));
    EXPECT_THROW(platform::decodeFromJSONString<ScreenTimeOfDays>(R"({})"), DecodingError);
    EXPECT_THROW(platform::decodeFromJSONString<ScreenTimeOfDays>(R"({"screenTimeOfDays":[{"startOfDay":1},{}]})"),
                 DecodingError);
}

TEST(FocusTimeTodayTests, AllFourKeysAreRequired) {
    FocusTimeToday day{Date(10), {entry("a", 5)}, 1, 30};
    auto json = platform::encodeToJSON(day);
    EXPECT_EQ(json.dump(),
              R"({"date":10.0,"focusTimes":[{"tagId":"a","tagName":"t","totalTime":5.0,"tagColorHex":"#FF0000"}],)"
              R"("failedCount":1,"lastFocusTime":30.0})");
    for (const char* key : {"date", "focusTimes", "failedCount", "lastFocusTime"}) {
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(platform::decodeFromJSON<FocusTimeToday>(missing), DecodingError) << key;
    }
    auto data = platform::decodeFromJSONString<FocusTimeToday::FocusTimeData>(
        R"({"tagId":"a","tagEmoji":null,"tagName":"n","totalTime":1,"tagColorHex":"#000000"})");
    EXPECT_FALSE(data.tagEmoji());
    EXPECT_FALSE(data.goal());
    FocusTimeToday::FocusTimeData full("b", "🎯", "n", 2, 60, "#00FF00");
    auto back = roundTrip(full);
    EXPECT_EQ(back.tagEmoji(), "🎯");
    EXPECT_EQ(back.goal(), 60.0);
}

TEST(FocusTimeTodayTests, TotalsAndLookupsMatchIdsExactly) {
    FocusTimeToday empty{Date(0), {}, 0, 0};
    EXPECT_EQ(empty.totalTime(), 0);
    EXPECT_EQ(empty.totalTime(std::string("a")), 0);
    EXPECT_FALSE(empty.getFocusTime("a"));

    FocusTimeToday day{Date(0), {entry("a", 600), entry("b", 50), entry("a", 300)}, 0, 0};
    EXPECT_EQ(day.totalTime(), 950);
    EXPECT_EQ(day.totalTime(std::nullopt), 950);
    EXPECT_EQ(day.totalTime(std::string("a")), 900);
    EXPECT_EQ(day.totalTime(std::string("A")), 0);
    ASSERT_TRUE(day.getFocusTime("a"));
    EXPECT_EQ(day.getFocusTime("a")->totalTime(), 600);
    EXPECT_FALSE(day.getFocusTime("B"));
}
