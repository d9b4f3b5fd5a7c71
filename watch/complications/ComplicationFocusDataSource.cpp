#include "watch/complications/ComplicationFocusDataSource.hpp"

#include <cmath>
#include <cstdio>

#include "watch/app/WatchStrings.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/store/PropertyValues.hpp"

namespace dorvane {

using platform::ComplicationGaugeProvider;
using platform::ComplicationTextProvider;
using platform::RelativeDateStyle;
using Units = platform::CalendarUnits;

namespace {

constexpr double kNoGoal = 60;  // add-time and no mode: the gauge turns once a minute
constexpr unsigned kClockUnits = Units::hour | Units::minute | Units::second;

std::string twoFigures(std::int64_t a, std::int64_t b) {
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(a), static_cast<long long>(b));
    return text;
}

std::string threeFigures(std::int64_t h, std::int64_t m, std::int64_t s) {
    char text[96];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
    return text;
}

double goalOf(const FocusType& type) {
    return type.isAddTime() ? kNoGoal : type.goal();
}

}  // namespace

ComplicationFocusDataSource::ComplicationFocusDataSource(platform::Date timelineDate, std::optional<WatchFocusTag> tag,
                                                         std::optional<FocusType> focusType)
    : timerState(ComplicationTimerState::notStarted), timelineDate(timelineDate), tag(std::move(tag)) {
    std::optional<FocusType> type =
        focusType ? focusType : (this->tag ? std::optional(this->tag->focusType()) : std::nullopt);
    focusType_ = type;
    if (type) {
        goal = goalOf(*type);
        if (const auto* pomodoro = type->asPomodoro()) shortBreak = pomodoro->shortBreak;
    }
}

ComplicationFocusDataSource::ComplicationFocusDataSource(ComplicationTimerState timerState, platform::Date timelineDate,
                                                         std::optional<WatchFocusTag> tag,
                                                         std::optional<FocusType> focusType, double progress,
                                                         double goal, std::optional<double> shortBreak, bool isBreak)
    : timerState(timerState),
      timelineDate(timelineDate),
      tag(std::move(tag)),
      focusType_(std::move(focusType)),
      progress(progress),
      goal(goal),
      shortBreak(shortBreak),
      isBreak(isBreak) {}

std::optional<FocusType> ComplicationFocusDataSource::focusType() const {
    if (focusType_) return focusType_;
    if (tag) return tag->focusType();
    return std::nullopt;
}

float ComplicationFocusDataSource::progressFraction() const {
    // A goal of 0 or less is reached: no 0 ÷ 0 reaches a gauge or a date.
    if (!(goal > 0)) return 1.0f;
    if (progress > goal) {
        auto type = focusType();
        if (type && type->isAddTime()) {
            const auto whole = watchvalues::wholeSeconds(goal);
            if (whole <= 0) return 1.0f;
            return static_cast<float>(static_cast<double>(watchvalues::wholeSeconds(progress) % whole) / goal);
        }
        return 1.0f;
    }
    return static_cast<float>(progress / goal);
}

bool ComplicationFocusDataSource::isCountingDown() const {
    auto type = focusType();
    if (!type) return false;
    if (type->asPomodoro()) return !isBreak && progress < goal;
    if (type->asCountdown()) return progress < goal;
    return false;
}

bool ComplicationFocusDataSource::hasGoal() const {
    auto type = focusType();
    if (!type) return false;
    if (type->asPomodoro()) return !isBreak;
    return type->asCountdown() != nullptr;
}

platform::Color ComplicationFocusDataSource::tintColor() const {
    auto type = focusType();
    if (type && type->asPomodoro()) return UIColor::hexFF7E35();
    if (type && type->isAddTime()) return UIColor::hex659EF0();
    return UIColor::hexAF8FF3();
}

ComplicationTextProvider ComplicationFocusDataSource::timeTextProvider(unsigned options) const {
    const platform::Date t = timelineDate;
    switch (timerState) {
        case ComplicationTimerState::inProgress: {
            if (!isCountingDown())
                return ComplicationTextProvider::relative(t - progress, RelativeDateStyle::timer, kClockUnits);
            auto relative =
                ComplicationTextProvider::relative(t + (goal - progress), RelativeDateStyle::timer, kClockUnits);
            if (options & TimeTextOptions::remainingNatural)
                return ComplicationTextProvider::format(watchLocalized("Focus.Remaining.Natural"), {relative});
            if (options & TimeTextOptions::remainingLabel)
                return ComplicationTextProvider::format(watchLocalized("Focus.Remaining") + " · %@", {relative});
            return relative;
        }
        case ComplicationTimerState::paused: {
            const platform::Date shown = isCountingDown() ? t - (goal - progress) : t - progress;
            auto frozen = ComplicationTextProvider::frozen(shown, t, RelativeDateStyle::timer, kClockUnits);
            if (options & TimeTextOptions::pausedLabel)
                return ComplicationTextProvider::format(watchLocalized("Focus.Paused") + " · %@", {frozen});
            return frozen;
        }
        case ComplicationTimerState::breakTime:
            return ComplicationTextProvider::relative(t - progress, RelativeDateStyle::timer, kClockUnits);
        case ComplicationTimerState::notStarted:
            break;
    }
    auto type = focusType();
    if (type && !type->isAddTime())
        return durationTextProvider(goal, (options & TimeTextOptions::showsShortBreak) ? shortBreak : std::nullopt);
    return durationTextProvider(progress, std::nullopt);
}

ComplicationGaugeProvider ComplicationFocusDataSource::fillingGaugeProvider(const platform::Color& color) const {
    const double x = progressFraction();
    if (x >= 1) return ComplicationGaugeProvider::simpleGauge(ComplicationGaugeProvider::Style::fill, {color}, {}, 1);
    return ComplicationGaugeProvider::timeIntervalGauge(ComplicationGaugeProvider::Style::fill, {color}, {},
                                                        timelineDate, timelineDate + goal * (1 - x), x, 1);
}

ComplicationGaugeProvider ComplicationFocusDataSource::drainingGaugeProvider(const platform::Color& color) const {
    const double x = progressFraction();
    if (!(1 - x > 0))
        return ComplicationGaugeProvider::simpleGauge(ComplicationGaugeProvider::Style::fill, {color}, {}, 0);
    return ComplicationGaugeProvider::timeIntervalGauge(ComplicationGaugeProvider::Style::fill, {color}, {},
                                                        timelineDate, timelineDate + goal * (1 - x), 1 - x, 0);
}

ComplicationGaugeProvider ComplicationFocusDataSource::gaugeProvider(const platform::Color& color) const {
    switch (timerState) {
        case ComplicationTimerState::inProgress:
            return hasGoal() ? drainingGaugeProvider(color) : fillingGaugeProvider(color);
        case ComplicationTimerState::breakTime:
            return fillingGaugeProvider(color);
        case ComplicationTimerState::notStarted:
        case ComplicationTimerState::paused:
            break;
    }
    const double x = progressFraction();
    return ComplicationGaugeProvider::simpleGauge(ComplicationGaugeProvider::Style::fill, {color}, {},
                                                  hasGoal() ? 1 - x : x);
}

std::string clockText(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
    return hours < 1 ? twoFigures(minutes, seconds) : threeFigures(hours, minutes, seconds);
}

ComplicationTextProvider durationTextProvider(double seconds, std::optional<double> secondary) {
    const std::int64_t s = watchvalues::wholeSeconds(seconds);
    const std::int64_t h = s / 3600, m = (s / 60) % 60, x = s % 60;
    if (!secondary) {
        if (s < 3600) return ComplicationTextProvider::simple(twoFigures(m, x));
        return ComplicationTextProvider::simple(threeFigures(h, m, x), twoFigures(h, m));
    }
    const std::int64_t t = watchvalues::wholeSeconds(*secondary);
    const std::string main = s < 3600 ? twoFigures(m, x) : threeFigures(h, m, x);
    return ComplicationTextProvider::simple(main + ", " + clockText(t / 3600, (t / 60) % 60, t % 60), twoFigures(h, m));
}

}  // namespace dorvane
