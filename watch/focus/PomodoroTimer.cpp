#include "watch/focus/PomodoroTimer.hpp"

#include <algorithm>

#include "platform/watch/WatchDevice.hpp"
#include "watch/focus/WatchNotificationCenter.hpp"

namespace dorvane {

using platform::HapticType;
using platform::WatchDevice;
using Notification = WatchNotificationCenter::FocusNotification;

PomodoroTimer::PomodoroTimer(FocusType focusType, double goal, double shortBreak, double longBreak,
                             std::int64_t sessions, bool automatic)
    : focusType_(std::move(focusType)),
      goal_(goal),
      shortBreak_(shortBreak),
      longBreak_(longBreak),
      // The cycle divides by it; a stored mode of fewer runs as one session per cycle.
      sessions_(std::max<std::int64_t>(sessions, 1)),
      automatic_(automatic),
      lastResumeDate_(platform::Date::now()),
      startDate_(lastResumeDate_),
      endDate_(lastResumeDate_) {}

double PomodoroTimer::displayDuration() const {
    if (isBreak_) return breakDuration_;
    return goal_ - duration_ >= 0 ? goal_ - duration_ : duration_;
}

void PomodoroTimer::start() {
    state_ = FocusSessionState::timing;
    startDate_ = platform::Date::now();
    lastResumeDate_ = startDate_;
    lastResumeDuration_ = 0;
    WatchDevice::current().play(HapticType::start);
}

void PomodoroTimer::pause() {
    state_ = FocusSessionState::paused;
    WatchDevice::current().play(HapticType::stop);
}

void PomodoroTimer::resume() {
    state_ = FocusSessionState::timing;
    lastResumeDate_ = platform::Date::now();
    lastResumeDuration_ = isBreak_ ? breakDuration_ : duration_;
    WatchDevice::current().play(HapticType::start);
}

void PomodoroTimer::stop() {
    state_ = FocusSessionState::ended;
    endDate_ = platform::Date::now();
    if (!isBreak_) progress_ += duration_;
}

double PomodoroTimer::nextBreak() const {
    return currentSession_ % sessions_ == 0 ? longBreak_ : shortBreak_;
}

double PomodoroTimer::pomodoroDisplayProgress() const {
    const double sessions = static_cast<double>(sessions_);
    // A goal of 0 or less is reached at once rather than 0 ÷ 0.
    const double share = goal_ > 0 ? std::min(duration_ / goal_, 1.0) : 1.0;
    return static_cast<double>((currentSession_ - 1) % sessions_) / sessions + share / sessions;
}

void PomodoroTimer::startBreak(double duration) {
    isBreak_ = true;
    progress_ += goal_;
    breakGoal_ = duration;
    breakDuration_ = 0;
    duration_ = goal_;
    lastResumeDate_ = platform::Date::now();
    lastResumeDuration_ = 0;
}

void PomodoroTimer::startNextSession() {
    isBreak_ = false;
    currentSession_ += 1;
    breakDuration_ = 0;
    duration_ = 0;
    lastResumeDate_ = platform::Date::now();
    lastResumeDuration_ = 0;
    WatchDevice::current().play(HapticType::start);
}

void PomodoroTimer::tick() {
    if (state_ != FocusSessionState::timing) return;
    const double elapsed = (platform::Date::now() - lastResumeDate_) + lastResumeDuration_;
    isWaitingForBreak_ = false;
    if (isBreak_) {
        const double previous = breakDuration_;
        breakDuration_ = elapsed;
        if (!automatic_) {
            if (previous < breakGoal_ && breakGoal_ <= elapsed) {
                WatchNotificationCenter::shared().post(Notification::breakFinished(breakGoal_));
                WatchDevice::current().play(HapticType::notification);
            }
        } else if (elapsed >= breakGoal_) {
            WatchNotificationCenter::shared().post(Notification::breakFinished(breakGoal_));
            startNextSession();
        }
        return;
    }
    const double previous = duration_;
    duration_ = elapsed;
    if (elapsed < goal_) return;
    const double coming = nextBreak();
    if (!automatic_) {
        isWaitingForBreak_ = true;
        if (previous < goal_) {
            WatchNotificationCenter::shared().post(Notification::pomodoroSessionFinished(goal_, coming, false));
            WatchDevice::current().play(HapticType::success);
        }
    } else {
        WatchNotificationCenter::shared().post(Notification::pomodoroSessionFinished(goal_, coming, true));
        WatchDevice::current().play(HapticType::success);
        startBreak(coming);
    }
}

}  // namespace dorvane
