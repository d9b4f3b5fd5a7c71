#ifndef DORVANE_WATCH

#include "shared/LiveActivityAttributes.hpp"

#include <functional>

namespace dorvane {

using platform::Date;
using platform::DateInterval;
using FocusState = LAFocusActivityAttributes::FocusState;
using FocusContentState = LAFocusActivityAttributes::ContentState;
using BreakContentState = LAQuellaneActivityAttributes::ContentState;

namespace {
class HashBuilder {
public:
    template <class T>
    HashBuilder& add(const T& value) {
        mix(std::hash<T>()(value));
        return *this;
    }
    HashBuilder& add(Date date) { return add(date.timeIntervalSinceReferenceDate()); }
    std::size_t value() const { return h_; }

private:
    void mix(std::size_t v) { h_ ^= v + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2); }
    std::size_t h_ = 0;
};
}  // namespace

std::optional<FocusState> LAFocusActivityAttributes::focusStateFromRawValue(std::int64_t rawValue) {
    if (rawValue < 0 || rawValue > 2) return std::nullopt;
    return static_cast<FocusState>(rawValue);
}

FocusContentState::ContentState(Date date, std::optional<std::string> focusID, std::string title,
                                std::optional<std::string> emoji, FocusType focusType, FocusState state, bool isPaused,
                                bool isInterrupted, double totalDuration, double currentSessionDuration, double goal,
                                std::int64_t finishedSessions, std::optional<double> remainPauseDuration)
    : ContentState(Unadjusted{}, date, std::move(focusID), std::move(title), std::move(emoji), focusType, state,
                   isPaused && state != FocusState::ended, isInterrupted, totalDuration, currentSessionDuration, goal,
                   finishedSessions, remainPauseDuration) {
    // Written as "not >= 0" so that NaN becomes 0 too.
    if (remainPauseDuration_ && !(*remainPauseDuration_ >= 0)) remainPauseDuration_ = 0.0;
}

FocusContentState::ContentState(Unadjusted, Date date, std::optional<std::string> focusID, std::string title,
                                std::optional<std::string> emoji, FocusType focusType, FocusState state, bool isPaused,
                                bool isInterrupted, double totalDuration, double currentSessionDuration, double goal,
                                std::int64_t finishedSessions, std::optional<double> remainPauseDuration)
    : date_(date),
      focusID_(std::move(focusID)),
      title_(std::move(title)),
      emoji_(std::move(emoji)),
      focusType_(focusType),
      state_(state),
      isPaused_(isPaused),
      isInterrupted_(isInterrupted),
      totalDuration_(totalDuration),
      currentSessionDuration_(currentSessionDuration),
      goal_(goal),
      finishedSessions_(finishedSessions),
      remainPauseDuration_(remainPauseDuration) {}

const FocusContentState& FocusContentState::emptyState() {
    // A function-local static is initialised exactly once, even under concurrent first use.
    static const ContentState state(Date::now(), std::nullopt, "", std::nullopt, FocusType::addTime(),
                                    FocusState::ended, false, false, 0, 0, 1, 0, std::nullopt);
    return state;
}

bool FocusContentState::isAddTime() const {
    return focusType_.isAddTime();
}

bool FocusContentState::pauseTimer() const {
    return isPaused_ || isInterrupted_ || state_ == FocusState::ended;
}

// The comparisons below are false when either side is NaN.
bool FocusContentState::currentSessionFinished() const {
    return goal_ < currentSessionDuration_;
}

bool FocusContentState::focusSucceed() const {
    return goal_ <= totalDuration_;
}

bool FocusContentState::displayAsCountdown() const {
    bool countsDown = (state_ == FocusState::focus && !isAddTime()) || state_ == FocusState::break_;
    return countsDown && !currentSessionFinished();
}

bool FocusContentState::pauseDisabled() const {
    return remainPauseDuration_ && *remainPauseDuration_ < 1;
}

std::size_t FocusContentState::hash() const {
    return HashBuilder()
        .add(date_)
        .add(focusID_)
        .add(title_)
        .add(emoji_)
        .add(focusType_)
        .add(static_cast<int>(state_))
        .add(isPaused_)
        .add(isInterrupted_)
        .add(totalDuration_)
        .add(currentSessionDuration_)
        .add(goal_)
        .add(finishedSessions_)
        .add(remainPauseDuration_)
        .value();
}

void FocusContentState::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("date", date_);
    encoder.encodeIfPresent("focusID", focusID_);
    encoder.encode("title", title_);
    encoder.encodeIfPresent("emoji", emoji_);
    encoder.encode("focusType", focusType_);
    encoder.encode<std::int64_t>("state", static_cast<int>(state_));
    encoder.encode("isPaused", isPaused_);
    encoder.encode("isInterrupted", isInterrupted_);
    encoder.encode("totalDuration", totalDuration_);
    encoder.encode("currentSessionDuration", currentSessionDuration_);
    encoder.encode("goal", goal_);
    encoder.encode("finishedSessions", finishedSessions_);
    encoder.encodeIfPresent("remainPauseDuration", remainPauseDuration_);
}

FocusContentState FocusContentState::decode(const platform::KeyedDecoder& decoder) {
    auto date = decoder.decode<Date>("date");
    auto focusID = decoder.decodeIfPresent<std::string>("focusID");
    auto title = decoder.decode<std::string>("title");
    auto emoji = decoder.decodeIfPresent<std::string>("emoji");
    auto focusType = decoder.decode<FocusType>("focusType");
    auto rawState = decoder.decode<std::int64_t>("state");
    auto state = focusStateFromRawValue(rawState);
    if (!state)
        throw platform::DecodingError(platform::DecodingError::Kind::dataCorrupted,
                                      decoder.codingPath().empty() ? "state" : decoder.codingPath() + ".state",
                                      "no focus state for raw value " + std::to_string(rawState));
    auto isPaused = decoder.decode<bool>("isPaused");
    auto isInterrupted = decoder.decode<bool>("isInterrupted");
    auto totalDuration = decoder.decode<double>("totalDuration");
    auto currentSessionDuration = decoder.decode<double>("currentSessionDuration");
    auto goal = decoder.decode<double>("goal");
    auto finishedSessions = decoder.decode<std::int64_t>("finishedSessions");
    auto remainPauseDuration = decoder.decodeIfPresent<double>("remainPauseDuration");
    return ContentState(Unadjusted{}, date, std::move(focusID), std::move(title), std::move(emoji), focusType, *state,
                        isPaused, isInterrupted, totalDuration, currentSessionDuration, goal, finishedSessions,
                        remainPauseDuration);
}

// A record that breaks its invariants still gives the views a well-ordered range:
// the upper bound is held at breakStart rather than failing.
DateInterval BreakContentState::breakInterval() const {
    return DateInterval(breakStart_, breakStart_ <= breakEnd_ ? breakEnd_ : breakStart_);
}

DateInterval BreakContentState::remainInterval() const {
    double duration = remainBreakDuration_ >= 0 ? remainBreakDuration_ : 0;  // NaN counts as 0 too
    return DateInterval(breakStart_, breakStart_ + duration);
}

std::size_t BreakContentState::hash() const {
    return HashBuilder().add(breakStart_).add(breakEnd_).add(remainBreakDuration_).value();
}

void BreakContentState::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("breakStart", breakStart_);
    encoder.encode("breakEnd", breakEnd_);
    encoder.encode("remainBreakDuration", remainBreakDuration_);
}

BreakContentState BreakContentState::decode(const platform::KeyedDecoder& decoder) {
    auto breakStart = decoder.decode<Date>("breakStart");
    auto breakEnd = decoder.decode<Date>("breakEnd");
    auto remainBreakDuration = decoder.decode<double>("remainBreakDuration");
    return ContentState(breakStart, breakEnd, remainBreakDuration);
}

}  // namespace dorvane

#endif  // DORVANE_WATCH
