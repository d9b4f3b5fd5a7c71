/*
 * Checks how watch records read from and write to property-list dictionaries and JSON: focus tags,
 * focus sessions and daily screen-time data. Each test passes hand-built raw dictionaries to a
 * record's fromRawValue, then checks whether the record is accepted, which mistyped fields read as
 * absent or zero, and whether rawValue or JSON gives back an equal record. The shared WatchTest
 * fixture supplies the setup and helpers such as watchtest::at, which the tests use for clock
 * times and dates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WatchTestSupport.hpp"
#include "watch/store/ScreenTimeData.hpp"
#include "watch/store/WatchFocus.hpp"
#include "watch/store/WatchFocusTag.hpp"

using namespace dorvane;
using platform::PlistDictionary;
using platform::PropertyList;

namespace {

class WatchRecordsTest : public watchtest::WatchTest {};

// Encodes the type as JSON text and then as bytes: the form the focusType entry holds.
platform::Data jsonOf(const FocusType& type) {
    return platform::dataFromString(platform::encodeToJSONString(type));
}

// A tag needs tagID and title, and both must be strings. Any other key is ignored.
TEST_F(WatchRecordsTest, TagDictionaryRequiresIdAndTitleAsStrings) {
    struct Case {
        const char* name;
        PlistDictionary raw;
        bool accepted;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"id and title", {{"tagID", "t1"}, {"title", "Work"}}, true},
        {"no id", {{"title", "Work"}}, false},
        {"number title", {{"tagID", "t1"}, {"title", 3}}, false},
        {"number id", {{"tagID", 1}, {"title", "Work"}}, false},
        {"unknown keys ignored", {{"tagID", "t1"}, {"title", "Work"}, {"colour", "red"}}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WatchFocusTag::fromRawValue(c.raw).has_value(), c.accepted) << c.name;
    }
}

// An optional field of the wrong type reads as absent without rejecting the tag. A missing type
// falls back to the default type and its goal.
TEST_F(WatchRecordsTest, TagOptionalsOfAnotherTypeReadAbsentOrDefault) {
    auto minimal = WatchFocusTag::fromRawValue({{"tagID", "t1"}, {"title", "Work"}});
    ASSERT_TRUE(minimal);
    EXPECT_FALSE(minimal->emoji);
    EXPECT_FALSE(minimal->isDefault);
    EXPECT_FALSE(minimal->focusTypeData);
    EXPECT_FALSE(minimal->todayFocusTime);
    EXPECT_FALSE(minimal->totalFocusTime);
    EXPECT_EQ(minimal->focusType(), FocusType::defaultType());
    EXPECT_EQ(minimal->focusGoal(), FocusType::defaultType().goal());

    // Here focusType is a string rather than data, so no type bytes are kept.
    auto mistyped = WatchFocusTag::fromRawValue({{"tagID", "t1"},
                                                 {"title", "Work"},
                                                 {"emoji", 5},
                                                 {"isDefault", "yes"},
                                                 {"focusType", "pomodoro"},
                                                 {"todayFocusTime", true},
                                                 {"totalFocusTime", std::nan("")}});
    ASSERT_TRUE(mistyped);
    EXPECT_FALSE(mistyped->emoji);
    EXPECT_FALSE(mistyped->isDefault);
    EXPECT_FALSE(mistyped->focusTypeData);
    EXPECT_FALSE(mistyped->todayFocusTime) << "a Boolean is never a number";
    EXPECT_FALSE(mistyped->totalFocusTime) << "a number that is not finite reads as absent";

    // A Boolean stored as an integer is not a Boolean either.
    auto numberFlag = WatchFocusTag::fromRawValue({{"tagID", "t1"}, {"title", "Work"}, {"isDefault", 1}});
    EXPECT_FALSE(numberFlag->isDefault);
    // An integer is a number.
    auto integerTime = WatchFocusTag::fromRawValue({{"tagID", "t1"}, {"title", "Work"}, {"todayFocusTime", 60}});
    // The integer 60 reads as 60.0 seconds.
    EXPECT_EQ(integerTime->todayFocusTime, 60.0);
}

TEST_F(WatchRecordsTest, TagFocusTypeAndGoal) {
    // An add-time type has no goal, and a 1500 s countdown has a goal of 1500 s. setFocusType
    // replaces the stored type.
    WatchFocusTag addTime("a", "A", std::nullopt, false, FocusType::addTime(), std::nullopt, std::nullopt);
    EXPECT_FALSE(addTime.focusGoal());
    WatchFocusTag countdown("c", "C", std::nullopt, false, FocusType::countdown(1500), std::nullopt, std::nullopt);
    EXPECT_EQ(countdown.focusGoal(), 1500.0);
    countdown.setFocusType(FocusType::pomodoro(1200, 300, 4, 900, true));
    EXPECT_EQ(countdown.focusType(), FocusType::pomodoro(1200, 300, 4, 900, true));

    // Bytes that are not JSON still give a valid tag, and its type reads as the default type.
    auto corrupt = WatchFocusTag::fromRawValue(
        {{"tagID", "x"}, {"title", "X"}, {"focusType", platform::dataFromString("{not json")}});
    ASSERT_TRUE(corrupt);
    EXPECT_EQ(corrupt->focusType(), FocusType::defaultType());

    // The round trip keeps the JSON bytes as binary data.
    auto back = WatchFocusTag::fromRawValue(countdown.rawValue());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, countdown);
    EXPECT_EQ(countdown.rawValue().at("focusType").type(), PropertyList::Type::data);
}

// noTag writes six keys. It leaves out emoji and sets both focus times to 0.0.
TEST_F(WatchRecordsTest, NoTagDictionary) {
    const PlistDictionary raw = WatchFocusTag::noTag().rawValue();
    EXPECT_EQ(raw.at("tagID"), PropertyList("default"));
    EXPECT_EQ(raw.at("title"), PropertyList("No Tag"));
    EXPECT_EQ(raw.at("isDefault"), PropertyList(true));
    EXPECT_EQ(raw.at("focusType"), PropertyList(jsonOf(FocusType::defaultType())));
    EXPECT_EQ(raw.at("todayFocusTime"), PropertyList(0.0));
    EXPECT_EQ(raw.at("totalFocusTime"), PropertyList(0.0));
    EXPECT_FALSE(raw.count("emoji"));
    EXPECT_EQ(raw.size(), 6u);
}

TEST_F(WatchRecordsTest, SessionDictionary) {
    const PlistDictionary full{{"id", "s1"},
                               {"tagID", "t1"},
                               {"focusType", "countdown"},
                               {"start", watchtest::at(9, 5)},
                               {"end", watchtest::at(13, 30)},
                               {"progress", 1500.0},
                               {"goal", 1500},
                               {"deviceName", "Watch"}};
    // The integer goal 1500 is written back as the real number 1500.0, and "countdown" reads as
    // that mode.
    auto session = WatchFocus::fromRawValue(full);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->rawValue().at("goal"), PropertyList(1500.0));
    EXPECT_EQ(session->focusType(), AbstractFocusType::countdown);

    PlistDictionary withoutID = full;
    withoutID.erase("id");
    EXPECT_FALSE(WatchFocus::fromRawValue(withoutID)) << "the dictionary requires an id";

    // With only id and tagID, progress and goal are 0. A session of 0 of 0 is not failed, and
    // without start and end it has no duration or period text.
    auto bare = WatchFocus::fromRawValue({{"id", "s2"}, {"tagID", "t"}});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->progress, 0);
    EXPECT_EQ(bare->goal, 0);
    EXPECT_FALSE(bare->failed());
    EXPECT_EQ(bare->duration(), 0);
    EXPECT_FALSE(bare->timePeriodString("-", true));

    // An unknown mode string is kept as written but maps to no mode. Mistyped progress and goal
    // read as 0.
    auto unknownMode = WatchFocus::fromRawValue({{"id", "s3"},
                                                 {"tagID", "t"},
                                                 {"focusType", "stopwatch"},
                                                 {"progress", "lots"},
                                                 {"goal", true},
                                                 {"start", 5.0}});
    ASSERT_TRUE(unknownMode);
    EXPECT_EQ(unknownMode->focusTypeString, "stopwatch");
    EXPECT_FALSE(unknownMode->focusType());
    EXPECT_EQ(unknownMode->progress, 0);
    EXPECT_EQ(unknownMode->goal, 0);
    EXPECT_FALSE(unknownMode->start) << "a number is not a date";

    // Progress of 10 short of a goal of 20 counts as failed.
    auto failed = WatchFocus::fromRawValue({{"id", "s4"}, {"tagID", "t"}, {"progress", 10.0}, {"goal", 20.0}});
    EXPECT_TRUE(failed->failed());
}

TEST_F(WatchRecordsTest, NewSessionGetsAUUIDAndOmitsAbsentKeys) {
    // A missing id gets a fresh 36-character UUID. Absent start, end and type are left out of the
    // dictionary.
    WatchFocus session(std::nullopt, "t", std::nullopt, std::nullopt, std::nullopt, 5, 10, std::nullopt);
    ASSERT_TRUE(session.id);
    EXPECT_EQ(session.id->size(), 36u);
    const PlistDictionary raw = session.rawValue();
    EXPECT_EQ(raw.size(), 4u);  // id, tagID, progress, goal
    session.setFocusType(AbstractFocusType::addTime);
    EXPECT_EQ(session.focusTypeString, "addTime");
    // Clearing the type also removes its string.
    session.setFocusType(std::nullopt);
    EXPECT_FALSE(session.focusTypeString);
}

TEST_F(WatchRecordsTest, PeriodInBothClockForms) {
    WatchFocus session("s", "t", AbstractFocusType::pomodoro, watchtest::at(9, 5), watchtest::at(13, 30), 0, 0,
                       std::nullopt);
    // The same period is shown in 24-hour and 12-hour form. 9:05 to 13:30 is 4 h 25 min, which is
    // 15900 s.
    EXPECT_EQ(session.timePeriodString(" - ", true), "9:05 - 13:30");
    EXPECT_EQ(session.timePeriodString("~", false), "9:05AM~1:30PM");
    EXPECT_EQ(session.duration(), 4 * 3600 + 25 * 60);
}

TEST_F(WatchRecordsTest, ScreenTimeDictionary) {
    // startOfDay is required and must be a date.
    EXPECT_FALSE(ScreenTimeData::fromRawValue({}));
    EXPECT_FALSE(ScreenTimeData::fromRawValue({{"screenTime", 10.0}}));
    EXPECT_FALSE(ScreenTimeData::fromRawValue({{"startOfDay", 0.0}})) << "a number is not a date";

    auto bare = ScreenTimeData::fromRawValue({{"startOfDay", watchtest::at(0, 0)}});
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, ScreenTimeData(watchtest::at(0, 0)));
    // Indoor time needs both screen time and walking time, so a bare day has none.
    EXPECT_FALSE(bare->indoorLife());
    EXPECT_EQ(bare->rawValue().size(), 1u);

    auto day = ScreenTimeData::fromRawValue({{"startOfDay", watchtest::at(0, 0)},
                                             {"screenTime", 7200},
                                             {"walkingLife", 600.0},
                                             {"pickupTimes", 12.5},
                                             {"sleepTime", std::numeric_limits<double>::infinity()},
                                             {"firstPickupDate", watchtest::at(7, 0)}});
    ASSERT_TRUE(day);
    // The integer 7200 is accepted as screen time, and 7200 − 600 = 6600 s indoors. A non-integer
    // pickup count and an infinite sleep time read as absent.
    EXPECT_EQ(day->indoorLife(), 6600.0);
    EXPECT_FALSE(day->pickupTimes) << "an Int is only an integer";
    EXPECT_FALSE(day->sleepTime);
    EXPECT_EQ(day->firstPickupDate, watchtest::at(7, 0));

    auto screenOnly = ScreenTimeData::fromRawValue({{"startOfDay", watchtest::at(0, 0)}, {"screenTime", 7200.0}});
    EXPECT_FALSE(screenOnly->indoorLife());

    ScreenTimeData full(watchtest::at(0, 0));
    full.screenTime = 1;
    full.pickupTimes = 2;
    full.sleepTime = 3;
    full.longestPickup = 4;
    full.checkingEvery = 5;
    full.walkingLife = 6;
    full.firstPickupDate = watchtest::at(1, 0);
    full.lastPickupDate = watchtest::at(2, 0);
    full.bestBreak = 7;
    full.continuouslyUsage = 8;
    // Ten figures plus startOfDay give 11 keys. The record round-trips through both the dictionary
    // and JSON, and JSON leaves absent figures out.
    EXPECT_EQ(full.rawValue().size(), 11u);
    EXPECT_EQ(ScreenTimeData::fromRawValue(full.rawValue()), full);
    EXPECT_EQ(platform::decodeFromJSONString<ScreenTimeData>(platform::encodeToJSONString(full)), full);
    EXPECT_EQ(platform::encodeToJSONString(ScreenTimeData(watchtest::at(0, 0))).find("screenTime"), std::string::npos);
}

TEST_F(WatchRecordsTest, EmptyDayIsTheEpoch) {
    // The empty day starts at Unix time 0 and writes only its startOfDay.
    EXPECT_EQ(ScreenTimeData::empty().startOfDay.timeIntervalSince1970(), 0);
    EXPECT_EQ(ScreenTimeData::empty().rawValue().size(), 1u);
}

}  // namespace
