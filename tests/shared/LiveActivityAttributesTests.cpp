/*
 * Tests the content-state records of LAFocusActivityAttributes and LAQuellaneActivityAttributes;
 * the file is compiled out of the watch build. The fixture's make builds focus content from a
 * Fields struct of defaults, so each case names only the fields it changes. The focus constructor
 * adjusts pause values while JSON decoding stores them as given, and its flags are derived from
 * the stored fields. The break record keeps its dates and allowance as given but clamps the
 * intervals it reports. Both records are checked for key order, strict decoding, equality and
 * hashing over every field, and the focus record's once-built empty state.
 */
#ifndef DORVANE_WATCH

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "shared/LiveActivityAttributes.hpp"
#include "support/TestSupport.hpp"

using dorvane::FocusType;
using dorvane::LAFocusActivityAttributes;
using dorvane::LAQuellaneActivityAttributes;
using platform::Date;
using platform::DecodingError;
using platform::Json;
using FocusState = LAFocusActivityAttributes::FocusState;
using FocusContent = LAFocusActivityAttributes::ContentState;
using BreakContent = LAQuellaneActivityAttributes::ContentState;

namespace {

// Used for durations and goals that are not numbers; the cases pin how clamping and each derived
// flag treat it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// keysOf lists a JSON object's keys in the order the object yields them, so tests can pin the
// encoded key order.
class LiveActivityAttributesTests : public testsupport::PlatformTest {
protected:
    // A running countdown session; tests change what they look at.
    struct Fields {
        Date date = testsupport::referenceDate();
        std::optional<std::string> focusID = "F-1";
        std::string title = "Read";
        std::optional<std::string> emoji = "📖";
        FocusType focusType = FocusType::countdown(1500);
        FocusState state = FocusState::focus;
        bool isPaused = false;
        bool isInterrupted = false;
        double totalDuration = 3000;
        double currentSessionDuration = 600;
        double goal = 1500;
        std::int64_t finishedSessions = 2;
        // The default allowance of 120 is well above the values that disable pausing, so the
        // default record has pause enabled.
        std::optional<double> remainPauseDuration = 120;
    };
    // Passes every field positionally to the ContentState constructor, so its creation adjustments
    // apply to every record built here. Callers use designated initialisers and leave the other
    // fields at their defaults.
    static FocusContent make(const Fields& f) {
        return FocusContent(f.date, f.focusID, f.title, f.emoji, f.focusType, f.state, f.isPaused, f.isInterrupted,
                            f.totalDuration, f.currentSessionDuration, f.goal, f.finishedSessions,
                            f.remainPauseDuration);
    }
    static std::vector<std::string> keysOf(const Json& json) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : json.items()) keys.push_back(key);
        return keys;
    }
};

}  // namespace

// The constructor never stores an ended state as paused and keeps paused focus and break states as
// given. It replaces a negative or NaN allowance with 0 and keeps an absent one absent.
// pauseDisabled reads true for stored allowances of 0.5 and 0, and false for 1.0 or an absent
// allowance.
TEST_F(LiveActivityAttributesTests, CreationNeverPausesAnEndedStateAndClampsThePauseAllowance) {
    struct Case {
        FocusState state;
        bool isPaused;
        std::optional<double> remainPause;
        bool storedPaused;
        std::optional<double> storedRemainPause;
        bool pauseDisabled;
    } cases[] = {
        {FocusState::ended, true, 120, false, 120, false},
        {FocusState::focus, true, 120, true, 120, false},
        {FocusState::break_, true, 120, true, 120, false},
        {FocusState::focus, false, -5, false, 0, true},
        {FocusState::focus, false, kNaN, false, 0, true},
        {FocusState::focus, false, std::nullopt, false, std::nullopt, false},
        {FocusState::focus, false, 1.0, false, 1.0, false},
        {FocusState::focus, false, 0.5, false, 0.5, true},
        {FocusState::focus, false, 0, false, 0, true},
    };
    for (const auto& c : cases) {
        auto state = make({.state = c.state, .isPaused = c.isPaused, .remainPauseDuration = c.remainPause});
        // The label carries the raw state number, the paused flag and the allowance, so a failing
        // row can be found.
        std::string label = std::to_string(static_cast<int>(c.state)) + " " + std::to_string(c.isPaused) + " " +
                            (c.remainPause ? std::to_string(*c.remainPause) : "absent");
        EXPECT_EQ(state.isPaused(), c.storedPaused) << label;
        EXPECT_EQ(state.remainPauseDuration(), c.storedRemainPause) << label;
        EXPECT_EQ(state.pauseDisabled(), c.pauseDisabled) << label;
    }
}

// Decoding bypasses the constructor, so an ended state (raw 2) stays paused and the -5 allowance
// is kept. pauseDisabled still reads true because it is derived from the stored value.
TEST_F(LiveActivityAttributesTests, DecodingStoresTheValuesWithoutTheCreationAdjustments) {
    auto json = platform::encodeToJSON(make({}));
    json["state"] = 2;
    json["isPaused"] = true;
    json["remainPauseDuration"] = -5;
    auto decoded = platform::decodeFromJSON<FocusContent>(json);
    EXPECT_EQ(decoded.state(), FocusState::ended);
    EXPECT_TRUE(decoded.isPaused());
    EXPECT_EQ(decoded.remainPauseDuration(), -5);
    EXPECT_TRUE(decoded.pauseDisabled());
}

// currentSessionFinished needs current to exceed goal: 301 against 300 finishes, but 300 at 300
// does not. focusSucceed needs total to reach goal, as 1500 at 1500 shows. pauseTimer follows
// ended, paused or interrupted. displayAsCountdown is false for focus addTime, for ended and once
// the session has finished, but true for a running break and for paused or interrupted focus.
TEST_F(LiveActivityAttributesTests, DerivedFlags) {
    const auto addTime = FocusType::addTime();
    const auto countdown = FocusType::countdown(1500);
    struct Case {
        const char* label;
        FocusState state;
        FocusType focusType;
        bool isPaused, isInterrupted;
        double total, current, goal;
        bool pauseTimer, finished, succeed, countdown;
    } cases[] = {
        {"break at its goal", FocusState::break_, addTime, false, false, 0, 300, 300, false, false, false, true},
        {"break one second past", FocusState::break_, addTime, false, false, 0, 301, 300, false, true, false, false},
        {"focus countdown running", FocusState::focus, countdown, false, false, 100, 100, 1500, false, false, false,
         true},
        {"focus countdown past goal", FocusState::focus, countdown, false, false, 1600, 1600, 1500, false, true, true,
         false},
        {"focus addTime", FocusState::focus, addTime, false, false, 100, 100, 1500, false, false, false, false},
        {"total equals goal", FocusState::focus, countdown, false, false, 1500, 1500, 1500, false, false, true, true},
        {"ended, neither paused nor interrupted", FocusState::ended, countdown, false, false, 0, 0, 1500, true, false,
         false, false},
        {"paused", FocusState::focus, countdown, true, false, 0, 0, 1500, true, false, false, true},
        {"interrupted", FocusState::focus, countdown, false, true, 0, 0, 1500, true, false, false, true},
        {"goal not a number", FocusState::focus, countdown, false, false, 100, 100, kNaN, false, false, false, true},
        {"durations not numbers", FocusState::break_, addTime, false, false, kNaN, kNaN, 300, false, false, false,
         true},
    };
    for (const auto& c : cases) {
        auto state = make({.focusType = c.focusType,
                           .state = c.state,
                           .isPaused = c.isPaused,
                           .isInterrupted = c.isInterrupted,
                           .totalDuration = c.total,
                           .currentSessionDuration = c.current,
                           .goal = c.goal});
        EXPECT_EQ(state.isAddTime(), c.focusType.isAddTime()) << c.label;
        EXPECT_EQ(state.pauseTimer(), c.pauseTimer) << c.label;
        EXPECT_EQ(state.currentSessionFinished(), c.finished) << c.label;
        EXPECT_EQ(state.focusSucceed(), c.succeed) << c.label;
        EXPECT_EQ(state.displayAsCountdown(), c.countdown) << c.label;
    }
}

// Encoding writes every key in this order. The date is written as seconds since the reference
// date, state as the integer 1 for a break, finishedSessions as an integer and focusType as its
// own keyed object. The decoded copy equals and hashes as the original. With focusID, emoji and
// the allowance absent, those keys are left out rather than written as null.
TEST_F(LiveActivityAttributesTests, FocusStateWireFormAndRoundTrip) {
    auto original = make({.focusType = FocusType::pomodoro(1500, 300, 4, 600, true),
                          .state = FocusState::break_,
                          .isInterrupted = true,
                          .remainPauseDuration = 42.5});
    auto json = platform::encodeToJSON(original);
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"date", "focusID", "title", "emoji", "focusType", "state", "isPaused",
                                        "isInterrupted", "totalDuration", "currentSessionDuration", "goal",
                                        "finishedSessions", "remainPauseDuration"}));
    EXPECT_EQ(json["date"], testsupport::referenceDate().timeIntervalSinceReferenceDate());
    EXPECT_EQ(json["state"], 1);
    EXPECT_TRUE(json["state"].is_number_integer());
    EXPECT_TRUE(json["finishedSessions"].is_number_integer());
    EXPECT_EQ(json["focusType"], platform::encodeToJSON(FocusType::pomodoro(1500, 300, 4, 600, true)));

    auto decoded = platform::decodeFromJSONString<FocusContent>(json.dump());
    EXPECT_EQ(decoded, original);
    EXPECT_EQ(std::hash<FocusContent>()(decoded), std::hash<FocusContent>()(original));

    auto bare = platform::encodeToJSON(
        make({.focusID = std::nullopt, .emoji = std::nullopt, .remainPauseDuration = std::nullopt}));
    EXPECT_EQ(keysOf(bare),
              (std::vector<std::string>{"date", "title", "focusType", "state", "isPaused", "isInterrupted",
                                        "totalDuration", "currentSessionDuration", "goal", "finishedSessions"}));
}

// Decoding rejects a raw state of 3 or -1, any required key that is missing or null, and any
// present value of the wrong type, including a string state. The three optional keys read as
// absent whether missing or null, and an absent allowance leaves pause enabled.
TEST_F(LiveActivityAttributesTests, FocusStateDecodingFailuresAndOptionalKeys) {
    const auto json = platform::encodeToJSON(make({}));
    for (int raw : {3, -1}) {
        auto bad = json;
        bad["state"] = raw;
        EXPECT_THROW(platform::decodeFromJSON<FocusContent>(bad), DecodingError) << raw;
    }
    for (const char* key : {"date", "title", "focusType", "state", "isPaused", "isInterrupted", "totalDuration",
                            "currentSessionDuration", "goal", "finishedSessions"}) {
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(platform::decodeFromJSON<FocusContent>(missing), DecodingError) << key;
        auto null = json;
        null[key] = nullptr;
        EXPECT_THROW(platform::decodeFromJSON<FocusContent>(null), DecodingError) << key;
    }
    const std::vector<std::pair<const char*, Json>> wrongTypes = {{"title", 5},     {"isPaused", 1},
                                                                  {"goal", "1500"}, {"state", "break"},
                                                                  {"emoji", 7},     {"remainPauseDuration", true}};
    for (const auto& [key, value] : wrongTypes) {
        auto wrong = json;
        wrong[key] = value;
        EXPECT_THROW(platform::decodeFromJSON<FocusContent>(wrong), DecodingError) << key;
    }
    auto missing = json;
    auto null = json;
    for (const char* key : {"focusID", "emoji", "remainPauseDuration"}) {
        missing.erase(key);
        null[key] = nullptr;
    }
    for (const auto& variant : {missing, null}) {
        auto decoded = platform::decodeFromJSON<FocusContent>(variant);
        EXPECT_FALSE(decoded.focusID());
        EXPECT_FALSE(decoded.emoji());
        EXPECT_FALSE(decoded.remainPauseDuration());
        EXPECT_FALSE(decoded.pauseDisabled());
    }
    // The nested focus type keeps its tolerant reading.
    auto tolerant = json;
    // An empty focusType object does not fail the record; it reads as the 1500-second countdown,
    // as FocusType's own keyed reading does.
    tolerant["focusType"] = Json::object();
    EXPECT_EQ(platform::decodeFromJSON<FocusContent>(tolerant).focusType(), FocusType::countdown(1500));
}

// Each variant changes one field of the default record. The set gains one entry per variant, which
// shows that equality and hashing both read every field, while the two identical defaults collapse
// to one entry.
TEST_F(LiveActivityAttributesTests, EqualityAndHashingCoverEveryField) {
    const auto base = make({});
    const std::vector<FocusContent> variants = {
        make({.date = testsupport::referenceDate() + 1}),
        make({.focusID = std::nullopt}),
        make({.title = "Write"}),
        make({.emoji = std::nullopt}),
        make({.focusType = FocusType::countdown(1200)}),
        make({.state = FocusState::break_}),
        make({.isPaused = true}),
        make({.isInterrupted = true}),
        make({.totalDuration = 3001}),
        make({.currentSessionDuration = 601}),
        make({.goal = 1501}),
        make({.finishedSessions = 3}),
        make({.remainPauseDuration = std::nullopt}),
    };
    std::unordered_set<FocusContent> set{base, make({})};
    EXPECT_EQ(set.size(), 1u);
    for (size_t i = 0; i < variants.size(); ++i) {
        EXPECT_NE(variants[i], base) << i;
        EXPECT_NE(std::hash<FocusContent>()(variants[i]), std::hash<FocusContent>()(base)) << i;
        set.insert(variants[i]);
    }
    EXPECT_EQ(set.size(), variants.size() + 1);
}

// The clock advances before and after the first call, yet the date is reference plus 30 and not
// plus 630, and both calls return the same object. So emptyState is built once on first use and
// then reused. It is an ended addTime record with goal 1, an empty title and zero durations, so
// pauseTimer is true and it does not display as a countdown.
TEST_F(LiveActivityAttributesTests, EmptyStateIsMadeOnceAtFirstUse) {
    clock->advance(30);
    const auto& first = FocusContent::emptyState();
    clock->advance(600);
    const auto& second = FocusContent::emptyState();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.date(), testsupport::referenceDate() + 30);
    EXPECT_EQ(first.goal(), 1);
    EXPECT_EQ(first.focusType(), FocusType::addTime());
    EXPECT_EQ(first.state(), FocusState::ended);
    EXPECT_EQ(first.title(), "");
    EXPECT_FALSE(first.focusID());
    EXPECT_FALSE(first.emoji());
    EXPECT_FALSE(first.remainPauseDuration());
    EXPECT_FALSE(first.isPaused());
    EXPECT_FALSE(first.isInterrupted());
    EXPECT_EQ(first.totalDuration(), 0);
    EXPECT_EQ(first.currentSessionDuration(), 0);
    EXPECT_EQ(first.finishedSessions(), 0);
    EXPECT_TRUE(first.pauseTimer());
    EXPECT_FALSE(first.displayAsCountdown());
}

// breakInterval runs from breakStart to breakEnd but never ends before it starts, so the -60
// offset gives a zero-length interval. remainInterval runs from breakStart for the allowance, with
// negative or NaN allowances treated as 0.
TEST_F(LiveActivityAttributesTests, BreakRangesStayOrderedForAnyRecord) {
    const Date start = testsupport::referenceDate();
    struct Case {
        const char* label;
        double endOffset, remain;
        double breakSeconds, remainSeconds;
    } cases[] = {
        {"regular", 300, 900, 300, 900},
        {"start equals end, nothing left", 0, 0, 0, 0},
        {"end before start", -60, 900, 0, 900},
        {"negative allowance", 300, -5, 300, 0},
        {"allowance not a number", 300, kNaN, 300, 0},
    };
    for (const auto& c : cases) {
        BreakContent state(start, start + c.endOffset, c.remain);
        auto breakInterval = state.breakInterval();
        auto remainInterval = state.remainInterval();
        EXPECT_EQ(breakInterval.start(), start) << c.label;
        EXPECT_EQ(breakInterval.end(), start + c.breakSeconds) << c.label;
        EXPECT_EQ(remainInterval.start(), start) << c.label;
        EXPECT_EQ(remainInterval.end(), start + c.remainSeconds) << c.label;
        // The record itself keeps what its creator gave.
        EXPECT_EQ(state.breakEnd(), start + c.endOffset) << c.label;
    }
    // A zero-length interval still contains its start date, and the stored allowance keeps a
    // negative value even though remainInterval clamps it.
    EXPECT_TRUE(BreakContent(start, start, 0).breakInterval().contains(start));
    EXPECT_EQ(BreakContent(start, start, -5).remainBreakDuration(), -5);
}

// Encoding writes the three keys in order, with dates as seconds since the reference date and the
// allowance as a real. Changing the allowance alters equality and changing the start alters the
// hash. A missing key or a string value makes decoding throw.
TEST_F(LiveActivityAttributesTests, BreakStateWireFormAndRoundTrip) {
    const Date start = testsupport::referenceDate();
    BreakContent original(start, start + 300, 1200);
    auto json = platform::encodeToJSON(original);
    EXPECT_EQ(json.dump(), "{\"breakStart\":" + Json(start.timeIntervalSinceReferenceDate()).dump() +
                               ",\"breakEnd\":" + Json((start + 300).timeIntervalSinceReferenceDate()).dump() +
                               ",\"remainBreakDuration\":1200.0}");
    auto decoded = platform::decodeFromJSONString<BreakContent>(json.dump());
    EXPECT_EQ(decoded, original);
    EXPECT_EQ(std::hash<BreakContent>()(decoded), std::hash<BreakContent>()(original));
    EXPECT_NE(BreakContent(start, start + 300, 1201), original);
    EXPECT_NE(std::hash<BreakContent>()(BreakContent(start + 1, start + 300, 1200)),
              std::hash<BreakContent>()(original));

    for (const char* key : {"breakStart", "breakEnd", "remainBreakDuration"}) {
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(platform::decodeFromJSON<BreakContent>(missing), DecodingError) << key;
        auto wrong = json;
        wrong[key] = "soon";
        EXPECT_THROW(platform::decodeFromJSON<BreakContent>(wrong), DecodingError) << key;
    }
    // Decoding keeps a record that breaks its invariants as it came.
    json["breakEnd"] = (start - 60).timeIntervalSinceReferenceDate();
    json["remainBreakDuration"] = -5;
    auto broken = platform::decodeFromJSON<BreakContent>(json);
    EXPECT_EQ(broken.breakEnd(), start - 60);
    EXPECT_EQ(broken.remainBreakDuration(), -5);
}

// Both attribute types encode as an empty object and ignore any keys when decoding, so the content
// states carry all the data.
TEST_F(LiveActivityAttributesTests, AttributesHaveNoFieldsOfTheirOwn) {
    EXPECT_EQ(platform::encodeToJSONString(LAFocusActivityAttributes{}), "{}");
    EXPECT_EQ(platform::encodeToJSONString(LAQuellaneActivityAttributes{}), "{}");
    EXPECT_NO_THROW(platform::decodeFromJSONString<LAFocusActivityAttributes>(R"({"title":5})"));
    EXPECT_NO_THROW(platform::decodeFromJSONString<LAQuellaneActivityAttributes>("{}"));
}

#endif  // DORVANE_WATCH
