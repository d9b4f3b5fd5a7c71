#pragma once
// The Live-Activity records of the phone: a running focus session and a running
// Quellane break. Their content states are the wire form of every activity update.
// Plain values; LAFocusActivityAttributes::ContentState::emptyState() is made once
// per process (safe under concurrent first use) and never changes afterwards.
#ifndef DORVANE_WATCH

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/KeyedCoding.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

struct LAFocusActivityAttributes {
    static constexpr const char* name = "LAFocusActivityAttributes";
    enum class FocusState : int {
        focus = 0,
        break_ = 1,  // "break"; raw value 1
        ended = 2,
    };
    // No value for any integer other than 0, 1 or 2.
    static std::optional<FocusState> focusStateFromRawValue(std::int64_t rawValue);

    class ContentState {
    public:
        // Stores the values as given, except that an ended state is never paused and
        // a present remainPauseDuration below 0 (or not a number) becomes 0.
        ContentState(platform::Date date, std::optional<std::string> focusID, std::string title,
                     std::optional<std::string> emoji, FocusType focusType, FocusState state, bool isPaused,
                     bool isInterrupted, double totalDuration, double currentSessionDuration, double goal,
                     std::int64_t finishedSessions, std::optional<double> remainPauseDuration);

        // Nothing runs: dated at the first call in the process, addTime, ended, goal 1.
        static const ContentState& emptyState();

        platform::Date date() const { return date_; }
        const std::optional<std::string>& focusID() const { return focusID_; }
        const std::string& title() const { return title_; }
        const std::optional<std::string>& emoji() const { return emoji_; }
        const FocusType& focusType() const { return focusType_; }
        FocusState state() const { return state_; }
        bool isPaused() const { return isPaused_; }
        bool isInterrupted() const { return isInterrupted_; }
        double totalDuration() const { return totalDuration_; }                    // seconds
        double currentSessionDuration() const { return currentSessionDuration_; }  // seconds
        double goal() const { return goal_; }                                      // seconds
        std::int64_t finishedSessions() const { return finishedSessions_; }
        std::optional<double> remainPauseDuration() const { return remainPauseDuration_; }  // seconds

        // Flags that decide how the views draw the timer and the buttons.
        bool isAddTime() const;
        bool pauseTimer() const;
        bool currentSessionFinished() const;
        bool focusSucceed() const;
        bool displayAsCountdown() const;
        bool pauseDisabled() const;

        bool operator==(const ContentState&) const = default;
        std::size_t hash() const;

        // Decoding keeps the values as they are, without the creation adjustments.
        void encode(platform::KeyedEncoder& encoder) const;
        static ContentState decode(const platform::KeyedDecoder& decoder);

    private:
        struct Unadjusted {};
        ContentState(Unadjusted, platform::Date date, std::optional<std::string> focusID, std::string title,
                     std::optional<std::string> emoji, FocusType focusType, FocusState state, bool isPaused,
                     bool isInterrupted, double totalDuration, double currentSessionDuration, double goal,
                     std::int64_t finishedSessions, std::optional<double> remainPauseDuration);

        platform::Date date_;
        std::optional<std::string> focusID_;
        std::string title_;
        std::optional<std::string> emoji_;
        FocusType focusType_;
        FocusState state_;
        bool isPaused_;
        bool isInterrupted_;
        double totalDuration_;
        double currentSessionDuration_;
        double goal_;
        std::int64_t finishedSessions_;
        std::optional<double> remainPauseDuration_;
    };

    // No fields of its own: encodes as {} and decodes reading nothing.
    void encode(platform::KeyedEncoder&) const {}
    static LAFocusActivityAttributes decode(const platform::KeyedDecoder&) { return {}; }
};

struct LAQuellaneActivityAttributes {
    static constexpr const char* name = "LAQuellaneActivityAttributes";
    class ContentState {
    public:
        // Stored unchanged. The creator keeps breakStart <= breakEnd and remainBreakDuration >= 0.
        ContentState(platform::Date breakStart, platform::Date breakEnd, double remainBreakDuration)
            : breakStart_(breakStart), breakEnd_(breakEnd), remainBreakDuration_(remainBreakDuration) {}

        platform::Date breakStart() const { return breakStart_; }
        platform::Date breakEnd() const { return breakEnd_; }
        double remainBreakDuration() const { return remainBreakDuration_; }  // seconds

        // [breakStart, breakEnd]; a single instant at breakStart when breakEnd is not after it.
        platform::DateInterval breakInterval() const;
        // [breakStart, breakStart + remainBreakDuration]; a negative or NaN allowance counts as 0.
        platform::DateInterval remainInterval() const;

        bool operator==(const ContentState&) const = default;
        std::size_t hash() const;

        void encode(platform::KeyedEncoder& encoder) const;
        static ContentState decode(const platform::KeyedDecoder& decoder);

    private:
        platform::Date breakStart_;
        platform::Date breakEnd_;
        double remainBreakDuration_;
    };

    // No fields of its own: encodes as {} and decodes reading nothing.
    void encode(platform::KeyedEncoder&) const {}
    static LAQuellaneActivityAttributes decode(const platform::KeyedDecoder&) { return {}; }
};

}  // namespace dorvane

template <>
struct std::hash<dorvane::LAFocusActivityAttributes::ContentState> {
    std::size_t operator()(const dorvane::LAFocusActivityAttributes::ContentState& state) const { return state.hash(); }
};

template <>
struct std::hash<dorvane::LAQuellaneActivityAttributes::ContentState> {
    std::size_t operator()(const dorvane::LAQuellaneActivityAttributes::ContentState& state) const {
        return state.hash();
    }
};

#endif  // DORVANE_WATCH
