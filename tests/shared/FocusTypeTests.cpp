/*
 * Tests pin how FocusType is read, written and compared in two stored forms. The keyed JSON form
 * falls back to a 1500-second countdown whenever a value is absent, null, unknown or out of range,
 * but it throws when a present value has the wrong JSON type. The PlistDictionary form read by
 * fromDictionary has no fallback and returns nothing on any such problem. Writing lists only the
 * keys of the chosen case, both forms round-trip, and the last two tests use a fixture that resets
 * process-wide defaults because defaultType copies defaultCountdown only on its first call.
 */
#include <gtest/gtest.h>

#include "shared/FocusType.hpp"
#include "support/TestSupport.hpp"

using dorvane::AbstractFocusType;
using dorvane::FocusType;
using platform::DecodingError;
using platform::PlistDictionary;
using platform::PropertyList;

namespace {
// Decodes through the platform JSON decoder, so every case here exercises keyed reading rather
// than fromDictionary; a DecodingError propagates to the caller.
FocusType keyed(const char* json) { return platform::decodeFromJSONString<FocusType>(json); }
}  // namespace

// Raw values match case-sensitively, so a capitalised or lowercased spelling of a known name gives
// an empty result rather than the nearest case.
TEST(FocusTypeTests, AbstractTypeMatchesRawValuesExactly) {
    EXPECT_EQ(AbstractFocusType::fromRawValue("addTime"), AbstractFocusType::addTime);
    EXPECT_FALSE(AbstractFocusType::fromRawValue("Pomodoro"));
    EXPECT_FALSE(AbstractFocusType::fromRawValue("addtime"));
    EXPECT_STREQ(AbstractFocusType(AbstractFocusType::countdown).rawValue(), "countdown");
}

// Rows that lack a required key, name an unknown type, hold null in a pomodoro field or fall
// outside the accepted ranges all yield the 1500-second countdown. The rows mark the edges: a
// countdown goal from 0 to 86400 inclusive (86401 and -5 fall back), sessions from 1 to 100, and
// non-negative breaks. A missing automatic flag or a string one reads as true, and a goal given
// with addTime is ignored.
TEST(FocusTypeTests, KeyedReadingFallsBackToTheFixedCountdown) {
    const FocusType fallback = FocusType::countdown(1500);
    struct Case {
        const char* json;
        FocusType expected;
    } cases[] = {
        {R"({})", fallback},
        {R"({"type":null})", fallback},
        {R"({"type":"Pomodoro","goal":10})", fallback},
        {R"({"type":"pomodoro","goal":1200})", fallback},
        {R"({"type":"pomodoro","goal":1200,"shortBreak":300,"sessions":null,"longBreak":900})", fallback},
        {R"({"type":"countdown"})", fallback},
        {R"({"type":"countdown","goal":600})", FocusType::countdown(600)},
        {R"({"type":"addTime","goal":99})", FocusType::addTime()},
        {R"({"type":"pomodoro","goal":1200,"shortBreak":300,"sessions":3,"longBreak":900})",
         FocusType::pomodoro(1200, 300, 3, 900, true)},
        {R"({"type":"pomodoro","goal":1200,"shortBreak":300,"sessions":3,"longBreak":900,"automatic":"no"})",
         FocusType::pomodoro(1200, 300, 3, 900, true)},
        {R"({"type":"pomodoro","goal":1200,"shortBreak":300,"sessions":3,"longBreak":900,"automatic":false})",
         FocusType::pomodoro(1200, 300, 3, 900, false)},
        // Values no editor offers (a damaged or forged record) read as unreadable ones do.
        {R"({"type":"countdown","goal":1e308})", fallback},
        {R"({"type":"countdown","goal":-5})", fallback},
        {R"({"type":"countdown","goal":86401})", fallback},
        {R"({"type":"countdown","goal":86400})", FocusType::countdown(86400)},
        {R"({"type":"countdown","goal":0})", FocusType::countdown(0)},
        {R"({"type":"pomodoro","goal":1e308,"shortBreak":300,"sessions":3,"longBreak":900})", fallback},
        {R"({"type":"pomodoro","goal":1200,"shortBreak":-1,"sessions":3,"longBreak":900})", fallback},
        {R"({"type":"pomodoro","goal":1200,"shortBreak":300,"sessions":0,"longBreak":900})", fallback},
        {R"({"type":"pomodoro","goal":1200,"shortBreak":300,"sessions":101,"longBreak":900})", fallback},
        {R"({"type":"pomodoro","goal":1200,"shortBreak":300,"sessions":3,"longBreak":1e300})", fallback},
    };
    // Streaming the JSON into the failure message identifies which table row failed.
    for (const auto& c : cases) EXPECT_EQ(keyed(c.json), c.expected) << c.json;
}

// Unlike absent or out-of-range values, a present value of the wrong JSON type throws instead of
// falling back: a numeric type, a string goal, a boolean break or a fractional session count.
TEST(FocusTypeTests, KeyedReadingFailsOnPresentValuesOfTheWrongType) {
    for (const char* json : {R"({"type":3})", R"({"type":"countdown","goal":"600"})",
                             R"({"type":"pomodoro","goal":1,"shortBreak":true,"sessions":3,"longBreak":9})",
                             R"({"type":"pomodoro","goal":1,"shortBreak":2,"sessions":3.5,"longBreak":9})"}) {
        EXPECT_THROW(keyed(json), DecodingError) << json;
    }
}

// The expected strings fix key order and number style: durations print as reals such as 1500.0,
// sessions as a bare integer, and each case writes only its own keys, so addTime writes type
// alone.
TEST(FocusTypeTests, KeyedWritingListsTheKeysOfTheCaseInOrder) {
    EXPECT_EQ(platform::encodeToJSONString(FocusType::defaultPomodoro()),
              R"({"type":"pomodoro","goal":1500.0,"shortBreak":300.0,"sessions":4,"longBreak":600.0,"automatic":true})");
    EXPECT_EQ(platform::encodeToJSONString(FocusType::countdown(90)), R"({"type":"countdown","goal":90.0})");
    EXPECT_EQ(platform::encodeToJSONString(FocusType::addTime()), R"({"type":"addTime"})");
}

// A missing automatic flag, an empty dictionary, a string goal, a missing goal, a non-string type
// or a wrongly cased type each give an empty result. Keys a case does not use, such as goal on
// addTime, are ignored.
TEST(FocusTypeTests, DictionaryFormIsStrict) {
    PlistDictionary pomodoroWithoutFlag{
        {"type", "pomodoro"}, {"goal", 1500.0}, {"shortBreak", 300.0}, {"sessions", 4}, {"longBreak", 600.0}};
    EXPECT_FALSE(FocusType::fromDictionary(pomodoroWithoutFlag));
    EXPECT_FALSE(FocusType::fromDictionary({}));
    EXPECT_FALSE(FocusType::fromDictionary({{"type", "countdown"}, {"goal", "1500"}}));
    EXPECT_FALSE(FocusType::fromDictionary({{"type", "countdown"}}));
    EXPECT_FALSE(FocusType::fromDictionary({{"type", 1}}));
    EXPECT_FALSE(FocusType::fromDictionary({{"type", "Countdown"}, {"goal", 1.0}}));
    EXPECT_EQ(FocusType::fromDictionary({{"type", "addTime"}, {"goal", "junk"}}), FocusType::addTime());
    // Generic numbers convert when exact: 1500 as an integer, 4.0 as sessions, 1 as true.
    auto loose = pomodoroWithoutFlag;
    loose["goal"] = 1500;
    loose["sessions"] = 4.0;
    loose["automatic"] = 1;
    EXPECT_EQ(FocusType::fromDictionary(loose), FocusType::pomodoro(1500, 300, 4, 600, true));
    // A fractional session count cannot convert exactly, so the whole dictionary is rejected.
    loose["sessions"] = 4.5;
    EXPECT_FALSE(FocusType::fromDictionary(loose));
}

// Each value goes through toJSON and fromDictionary, then through the JSON string encoder and
// keyed reading. All values stay inside the accepted ranges, so the countdown fallback cannot mask
// a lost field.
TEST(FocusTypeTests, EveryCaseRoundTripsThroughBothForms) {
    for (const FocusType& type : {FocusType::pomodoro(1200, 120, 2, 900, false), FocusType::pomodoro(1, 2, 3, 4, true),
                                  FocusType::countdown(45.5), FocusType::addTime()}) {
        EXPECT_EQ(FocusType::fromDictionary(type.toJSON()), type);
        EXPECT_EQ(keyed(platform::encodeToJSONString(type).c_str()), type);
    }
    // The dictionary keeps the property-list types that fromDictionary checks: sessions as an
    // integer, goal as a real and automatic as a boolean.
    auto dictionary = FocusType::defaultPomodoro().toJSON();
    EXPECT_EQ(dictionary["sessions"].type(), PropertyList::Type::integer);
    EXPECT_EQ(dictionary["goal"].type(), PropertyList::Type::real);
    EXPECT_EQ(dictionary["automatic"].type(), PropertyList::Type::boolean);
}

// goal() reads 0 for addTime, yet countdown(0) and addTime still differ, so equality compares the
// case and not only the goal. The automatic flag alone separates two pomodoros, and equal values
// hash equally.
TEST(FocusTypeTests, DerivedMembersAndEquality) {
    EXPECT_EQ(FocusType::addTime().goal(), 0);
    EXPECT_EQ(FocusType::countdown(30).goal(), 30);
    EXPECT_EQ(FocusType::defaultPomodoro().abstractType(), AbstractFocusType::pomodoro);
    auto a = FocusType::pomodoro(1500, 300, 4, 600, true);
    auto b = FocusType::pomodoro(1500, 300, 4, 600, false);
    EXPECT_NE(a, b);
    EXPECT_EQ(std::hash<FocusType>()(a), std::hash<FocusType>()(FocusType::pomodoro(1500, 300, 4, 600, true)));
    EXPECT_NE(FocusType::countdown(0), FocusType::addTime());
}

// The fixture resets the process-wide defaults, so these see them as a fresh process does.
using FocusTypeDefaultTests = testsupport::PlatformTest;

TEST_F(FocusTypeDefaultTests, DefaultTypeIsTheCountdownOfItsFirstUse) {
    EXPECT_EQ(FocusType::defaultType(), FocusType::countdown(1500));
}

// defaultType copies defaultCountdown on its first call and keeps that copy, so the later change
// to 900 is not seen. defaultPomodoro keeps its fixed values throughout.
TEST_F(FocusTypeDefaultTests, DefaultTypeCopiesAChangedCountdownOnceOnly) {
    FocusType::defaultCountdown() = FocusType::countdown(600);
    EXPECT_EQ(FocusType::defaultType(), FocusType::countdown(600));
    FocusType::defaultCountdown() = FocusType::countdown(900);
    EXPECT_EQ(FocusType::defaultType(), FocusType::countdown(600));
    EXPECT_EQ(FocusType::defaultPomodoro(), FocusType::pomodoro(1500, 300, 4, 600, true));
}
