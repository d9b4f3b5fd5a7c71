#pragma once
// One snapshot of what a focus complication entry shows: the timer's state at the
// entry's date, the tag and mode, the elapsed time of the current phase against its
// length, and the text and gauge providers built from them. The live clock and
// gauge are built from dates, so an entry stays right until the state changes.
// Plain value; safe to copy between threads.
#include <optional>
#include <string>

#include "platform/graphics/Color.hpp"
#include "platform/watch/ComplicationTemplate.hpp"
#include "shared/FocusType.hpp"
#include "watch/store/WatchFocusTag.hpp"

namespace dorvane {

enum class ComplicationTimerState { notStarted, inProgress, paused, breakTime };

struct ComplicationFocusDataSource {
    struct TimeTextOptions {
        static constexpr unsigned showsShortBreak = 1;
        static constexpr unsigned remainingNatural = 2;
        static constexpr unsigned remainingLabel = 4;
        static constexpr unsigned pausedLabel = 8;
    };

    // The not-started snapshot: the given type, else the tag's, else none (goal 60).
    ComplicationFocusDataSource(platform::Date timelineDate, std::optional<WatchFocusTag> tag,
                                std::optional<FocusType> focusType);
    ComplicationFocusDataSource(ComplicationTimerState timerState, platform::Date timelineDate,
                                std::optional<WatchFocusTag> tag, std::optional<FocusType> focusType, double progress,
                                double goal, std::optional<double> shortBreak, bool isBreak);

    ComplicationTimerState timerState;
    platform::Date timelineDate;
    std::optional<WatchFocusTag> tag;
    std::optional<FocusType> focusType_;
    double progress = 0;
    double goal = 60;
    std::optional<double> shortBreak;
    bool isBreak = false;

    // `focusType_` when present, else the tag's, else none.
    std::optional<FocusType> focusType() const;
    // 0…1; past the goal an add-time gauge refills every goal, others stay full.
    // A goal of 0 or less counts as reached.
    float progressFraction() const;
    bool isCountingDown() const;
    bool hasGoal() const;
    platform::Color tintColor() const;

    platform::ComplicationTextProvider timeTextProvider(unsigned options = 0) const;
    platform::ComplicationGaugeProvider gaugeProvider(const platform::Color& color) const;
    platform::ComplicationGaugeProvider fillingGaugeProvider(const platform::Color& color) const;
    platform::ComplicationGaugeProvider drainingGaugeProvider(const platform::Color& color) const;
};

// "mm:ss" below an hour, "h:mm:ss" from one, short text "hh:mm" from one; with a
// secondary duration ", " and its clock text follow and the short text is "hh:mm".
platform::ComplicationTextProvider durationTextProvider(double seconds, std::optional<double> secondary);
std::string clockText(std::int64_t hours, std::int64_t minutes, std::int64_t seconds);

}  // namespace dorvane
