#include <limits>

#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "core/Modules/Database/CSVRecord.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "platform/foundation/UUID.hpp"

using dorvane::AbstractFocusType;
using dorvane::Focus;
using dorvane::FocusMode;
using dorvane::FocusType;
using platform::Date;
using platform::DateInterval;

namespace {

class FocusTests : public databasetest::DatabaseTest {};

const Date ten = testsupport::referenceDate();  // stands for 10:00

Focus session(std::optional<FocusType> type = std::nullopt, std::optional<FocusMode> mode = std::nullopt) {
    return Focus("F-1", ten, ten + 1800, "TAG-1", 1500, 1200, type, mode, std::nullopt);
}

}  // namespace

TEST_F(FocusTests, InitialiserStoresTheBareTypeAndTheModesRawValue) {
    Focus empty;
    EXPECT_FALSE(empty.id || empty.tagId || empty.start || empty.end || empty.typeString || empty.modeString ||
                 empty.watchName);
    EXPECT_EQ(empty.deviceId, deviceId);
    EXPECT_EQ(empty.goal, 0);
    EXPECT_EQ(empty.progress, 0);
    EXPECT_FALSE(empty.isDeleted);

    Focus fresh(std::nullopt, ten, ten + 60, "TAG", 60, 60, FocusType::pomodoro(1, 2, 3, 4, false), FocusMode::strict,
                "Watch");
    ASSERT_TRUE(fresh.id);
    EXPECT_EQ(fresh.id->size(), 36u);
    EXPECT_EQ(*fresh.id, platform::UUID::fromString(*fresh.id)->uuidString());
    EXPECT_EQ(fresh.typeString, "pomodoro");
    EXPECT_EQ(fresh.modeString, "strict");
    EXPECT_EQ(fresh.watchName, "Watch");
    EXPECT_EQ(fresh.deviceId, deviceId);

    EXPECT_EQ(session().id, "F-1");
    EXPECT_EQ(session(FocusType::countdown(42)).typeString, "countdown");
    EXPECT_EQ(session(FocusType::addTime()).typeString, "addTime");
    EXPECT_FALSE(session().typeString);
    EXPECT_FALSE(session().modeString);
    EXPECT_FALSE(session().type());
    EXPECT_FALSE(session().mode());
}

TEST_F(FocusTests, TypeAndModeReadOnlyExactRawValues) {
    Focus focus = session();
    struct Case {
        const char* stored;
        std::optional<AbstractFocusType> type;
        std::optional<FocusMode> mode;
    };
    const Case cases[] = {
        {"pomodoro", AbstractFocusType::pomodoro, std::nullopt},
        {"addTime", AbstractFocusType::addTime, std::nullopt},
        {"Pomodoro", std::nullopt, std::nullopt},
        {"strict", std::nullopt, FocusMode::strict},
        {"easy", std::nullopt, FocusMode::easy},
        {"Strict", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        focus.typeString = focus.modeString = c.stored;
        const auto raw = [](const auto& value) { return value ? std::string(value->rawValue()) : "none"; };
        EXPECT_EQ(raw(focus.type()), raw(c.type)) << c.stored;
        EXPECT_EQ(raw(focus.mode()), raw(c.mode)) << c.stored;
    }
    focus.setType(AbstractFocusType::countdown);
    focus.setMode(FocusMode::easy);
    EXPECT_EQ(focus.typeString, "countdown");
    EXPECT_EQ(focus.modeString, "easy");
    focus.setType(std::nullopt);
    focus.setMode(std::nullopt);
    EXPECT_FALSE(focus.typeString || focus.modeString);
    EXPECT_EQ(FocusMode::allCases().size(), 2u);
    EXPECT_STREQ(FocusMode::allCases()[1].rawValue(), "strict");
}

TEST_F(FocusTests, IntervalIsNeverShorterThanTheTimeSpent) {
    struct Case {
        std::optional<Date> start;
        std::optional<Date> end;
        double progress;
        DateInterval expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {ten, ten + 1800, 1200, DateInterval(ten, ten + 1800)},
        {ten, ten + 1800, 2400, DateInterval(ten, ten + 2400)},
        {ten, ten + 1800, 1800, DateInterval(ten, 1800.0)},
        // Incomplete or nonsensical records give an interval rather than a crash.
        {ten, ten - 60, 0, DateInterval(ten, ten)},
        {ten, ten + 60, -30, DateInterval(ten, ten + 60)},
        {ten, ten - 60, -30, DateInterval(ten, ten)},
        {ten, ten - 60, nan, DateInterval(ten, ten)},
        {ten, std::nullopt, 300, DateInterval(ten, ten + 300)},
        {std::nullopt, ten, 0, DateInterval(ten, ten)},
        {std::nullopt, std::nullopt, 10, DateInterval(Date(), 10.0)},
    };
    for (const auto& c : cases) {
        Focus focus;
        focus.start = c.start;
        focus.end = c.end;
        focus.progress = c.progress;
        EXPECT_EQ(focus.interval(), c.expected) << c.progress;
    }
}

TEST_F(FocusTests, FailedWhenLessWasSpentThanPlanned) {
    Focus focus;
    EXPECT_FALSE(focus.failed());
    focus.goal = 1500;
    focus.progress = 1499.9;
    EXPECT_TRUE(focus.failed());
    focus.progress = 1500;
    EXPECT_FALSE(focus.failed());
}

TEST_F(FocusTests, CodingAndMetadataLeaveOutAbsentFields) {
    Focus focus = session(FocusType::countdown(1500), FocusMode::strict);
    auto json = platform::encodeToJSON(focus);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "deviceId", "tagId", "start", "end", "goal", "progress",
                                              "typeString", "modeString", "isDeleted"}));
    EXPECT_EQ(platform::decodeFromJSON<Focus>(json), focus);
    for (const char* required : {"deviceId", "goal", "progress", "isDeleted"}) {
        auto missing = json;
        missing.erase(required);
        EXPECT_THROW(platform::decodeFromJSON<Focus>(missing), platform::DecodingError) << required;
    }

    focus.tagId.reset();
    auto metadata = focus.metadata();
    ASSERT_TRUE(metadata);
    EXPECT_FALSE(metadata->count("tagId"));
    EXPECT_FALSE(metadata->count("watchName"));
    EXPECT_EQ(metadata->at("start"), platform::PropertyList(ten.timeIntervalSinceReferenceDate()));
    EXPECT_EQ(metadata->at("goal"), platform::PropertyList(1500.0));
    EXPECT_EQ(metadata->at("isDeleted"), platform::PropertyList(false));
    EXPECT_EQ(metadata->at("id"), platform::PropertyList("F-1"));
    EXPECT_EQ(metadata->size(), 9u);

    focus.progress = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(focus.metadata());
}

TEST_F(FocusTests, ModeCodingIsLenientAboutTextOnly) {
    EXPECT_EQ(platform::encodeToJSONString(FocusMode(FocusMode::strict)), R"({"type":"strict"})");
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {"{}", "easy"},
        {R"({"type":null})", "easy"},
        {R"({"type":"other"})", "easy"},
        {R"({"type":"strict"})", "strict"},
        {R"({"type":"easy"})", "easy"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(platform::decodeFromJSONString<FocusMode>(c.json).rawValue(), c.expected) << c.json;
    EXPECT_THROW(platform::decodeFromJSONString<FocusMode>(R"({"type":1})"), platform::DecodingError);
    EXPECT_THROW(platform::decodeFromJSONString<FocusMode>(R"("strict")"), platform::DecodingError);
}

TEST_F(FocusTests, CSVRow) {
    EXPECT_EQ(Focus::csvColumns(), "id,deviceId,tagId,start,end,goal,progress");
    Focus focus = session();
    focus.progress = 1234.5;
    EXPECT_EQ(focus.csvRecord(),
              "F-1,DEVICE-A,\"TAG-1\",\"2024-05-01 08:30:00 +0000\",\"2024-05-01 09:00:00 "
              "+0000\",1500.0,1234.5");
    focus.tagId.reset();
    EXPECT_EQ(focus.csvRecord(), "");
}

TEST_F(FocusTests, NumbersAreWrittenAsThePlatformDescribesDoubles) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1500, "1500.0"},
        {0, "0.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.0 / 3, "0.3333333333333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(dorvane::csv::number(c.value), c.text) << c.text;
}
