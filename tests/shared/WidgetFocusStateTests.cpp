#include <gtest/gtest.h>

#include "shared/WidgetFocusState.hpp"
#include "support/TestSupport.hpp"

using dorvane::FocusType;
using dorvane::WidgetFocusState;
using dorvane::WidgetTag;
using platform::Date;
using State = WidgetFocusState::State;

namespace {
class WidgetFocusStateTests : public testsupport::PlatformTest {};
}  // namespace

TEST_F(WidgetFocusStateTests, CreationDerivesTheReferenceDatesFromTheState) {
    const Date t = Date::now();
    struct Case {
        State state;
        double timeSpent, goal;
        double relativeOffset, progressOffset;
    } cases[] = {
        {State::countdown, 300, 1500, 0, -300},      {State::countdown, 1800, 1500, -1800, -1800},
        {State::pomodoro, 1500, 1500, 0, -1500},     {State::pomodoro, 1501, 1500, -1501, -1501},
        {State::breaking, 60, 300, -60, -60},        {State::addtime, 90, 0, -90, -90},
        {State::notStarted, 500, 1500, 0, 0},
    };
    for (const auto& c : cases) {
        WidgetFocusState state(std::nullopt, FocusType::countdown(c.goal), c.state, false, c.timeSpent, c.goal);
        EXPECT_EQ(state.now, t);
        EXPECT_EQ(state.relativeDate, t + c.relativeOffset) << static_cast<int>(c.state) << " " << c.timeSpent;
        EXPECT_EQ(state.progressStartDate, t + c.progressOffset) << static_cast<int>(c.state) << " " << c.timeSpent;
    }
}

TEST_F(WidgetFocusStateTests, StateDescriptionFollowsPauseThenState) {
    auto make = [](State state, bool paused) {
        return WidgetFocusState(std::nullopt, FocusType::addTime(), state, paused, 0, 0).stateDescription();
    };
    EXPECT_FALSE(make(State::notStarted, false));
    EXPECT_EQ(make(State::notStarted, true), "Paused");
    EXPECT_EQ(make(State::pomodoro, false), "Focus");
    EXPECT_EQ(make(State::addtime, false), "Focus");
    EXPECT_EQ(make(State::countdown, false), "Focus");
    EXPECT_EQ(make(State::breaking, false), "Break");
    EXPECT_EQ(make(State::breaking, true), "Paused");
}

TEST_F(WidgetFocusStateTests, DecodingKeepsTheStoredDates) {
    WidgetTag tag("T", "Read", "📖", std::nullopt, FocusType::countdown(1500), false);
    WidgetFocusState original(tag, FocusType::countdown(1500), State::countdown, true, 300, 1500);
    auto json = platform::encodeToJSONString(original);
    clock->advance(60);
    auto decoded = platform::decodeFromJSONString<WidgetFocusState>(json);
    EXPECT_EQ(decoded.now, original.now);
    EXPECT_EQ(decoded.relativeDate, original.relativeDate);
    EXPECT_EQ(decoded.progressStartDate, original.progressStartDate);
    EXPECT_EQ(decoded.state, State::countdown);
    EXPECT_TRUE(decoded.isPaused);
    ASSERT_TRUE(decoded.tag);
    EXPECT_EQ(decoded.tag->emoji, "📖");
}

TEST_F(WidgetFocusStateTests, StoredFormAndItsFailures) {
    WidgetFocusState none(std::nullopt, FocusType::addTime(), State::notStarted, false, 0, 0);
    auto json = platform::encodeToJSON(none);
    EXPECT_FALSE(json.contains("tag"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"focusType", "state", "isPaused", "timeSpent", "goal", "relativeDate",
                                              "now", "progressStartDate"}));
    EXPECT_FALSE(platform::decodeFromJSON<WidgetFocusState>(json).tag);

    auto badState = json;
    badState["state"] = 5;
    EXPECT_THROW(platform::decodeFromJSON<WidgetFocusState>(badState), platform::DecodingError);
    for (const char* key : {"focusType", "state", "isPaused", "timeSpent", "goal", "relativeDate", "now",
                            "progressStartDate"}) {
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(platform::decodeFromJSON<WidgetFocusState>(missing), platform::DecodingError) << key;
    }
    // The nested focus type reads tolerantly.
    auto tolerant = json;
    tolerant["focusType"] = platform::Json::object();
    EXPECT_EQ(platform::decodeFromJSON<WidgetFocusState>(tolerant).focusType, FocusType::countdown(1500));
}

TEST_F(WidgetFocusStateTests, DefaultIsOneSharedNotStartedState) {
    const auto& first = WidgetFocusState::default_();
    clock->advance(10);
    const auto& second = WidgetFocusState::default_();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->focusType, FocusType::addTime());
    EXPECT_EQ(first->state, State::notStarted);
    EXPECT_FALSE(first->tag);
    EXPECT_EQ(first->timeSpent, 0);
    EXPECT_EQ(first->goal, 0);
    EXPECT_EQ(first->now, testsupport::referenceDate());
}
