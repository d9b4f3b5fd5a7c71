#include "watch/focus/AddTimeTimer.hpp"

#include "platform/watch/WatchDevice.hpp"
#include "watch/store/PropertyValues.hpp"

namespace dorvane {

using platform::HapticType;
using platform::WatchDevice;

AddTimeTimer::AddTimeTimer(FocusType focusType)
    : focusType_(std::move(focusType)),
      startDate_(platform::Date::now()),
      endDate_(startDate_),
      lastResumeDate_(startDate_) {}

void AddTimeTimer::start() {
    state_ = FocusSessionState::timing;
    startDate_ = platform::Date::now();
    lastResumeDate_ = startDate_;
    lastResumeDuration_ = 0;
    WatchDevice::current().play(HapticType::start);
}

void AddTimeTimer::pause() {
    state_ = FocusSessionState::paused;
    WatchDevice::current().play(HapticType::stop);
}

void AddTimeTimer::resume() {
    state_ = FocusSessionState::timing;
    lastResumeDate_ = platform::Date::now();
    lastResumeDuration_ = duration_;
    WatchDevice::current().play(HapticType::start);
}

void AddTimeTimer::stop() {
    state_ = FocusSessionState::ended;
    endDate_ = platform::Date::now();
}

void AddTimeTimer::tick() {
    if (state_ != FocusSessionState::timing) return;
    duration_ = lastResumeDuration_ + (platform::Date::now() - lastResumeDate_);
    if (watchvalues::wholeSeconds(duration_) % 1800 == 0) WatchDevice::current().play(HapticType::directionUp);
}

}  // namespace dorvane
