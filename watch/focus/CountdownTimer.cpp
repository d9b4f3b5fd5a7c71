#include "watch/focus/CountdownTimer.hpp"

#include "platform/watch/WatchDevice.hpp"
#include "watch/focus/WatchNotificationCenter.hpp"

namespace dorvane {

using platform::HapticType;
using platform::WatchDevice;

CountdownTimer::CountdownTimer(FocusType focusType, double goal)
    : focusType_(std::move(focusType)),
      goal_(goal),
      startDate_(platform::Date::now()),
      endDate_(startDate_),
      lastResumeDate_(startDate_) {}

void CountdownTimer::start() {
    state_ = FocusSessionState::timing;
    startDate_ = platform::Date::now();
    lastResumeDate_ = startDate_;
    lastResumeDuration_ = 0;
    WatchDevice::current().play(HapticType::start);
}

void CountdownTimer::pause() {
    state_ = FocusSessionState::paused;
    WatchDevice::current().play(HapticType::stop);
}

void CountdownTimer::resume() {
    state_ = FocusSessionState::timing;
    lastResumeDate_ = platform::Date::now();
    lastResumeDuration_ = duration_;
    WatchDevice::current().play(HapticType::start);
}

void CountdownTimer::stop() {
    state_ = FocusSessionState::ended;
    endDate_ = platform::Date::now();
}

void CountdownTimer::tick() {
    if (state_ != FocusSessionState::timing) return;
    const double previous = duration_;
    duration_ = lastResumeDuration_ + (platform::Date::now() - lastResumeDate_);
    // Only the crossing tick: a goal of 0 is never crossed.
    if (previous < goal_ && goal_ <= duration_) {
        WatchNotificationCenter::shared().post(WatchNotificationCenter::FocusNotification::countdownFinished(goal_));
        WatchDevice::current().play(HapticType::success);
        if (onGoalAchieved) onGoalAchieved();
    }
}

}  // namespace dorvane
