// The break members of the schedule centre.
#include <algorithm>
#include <cmath>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "schedules/ScheduleKeys.hpp"
#include "schedules/ScheduleSystem.hpp"

namespace dorvane {

using platform::Date;

void ScheduleCenter::announceLater() {
    platform::DispatchQueue::main()->async([] { ScheduleCenter::shared().objectWillChange().send(); });
}

bool ScheduleCenter::isBreaking() const {
    return ScheduleKeys::isBreaking().get();
}
void ScheduleCenter::setIsBreaking(bool value) {
    ScheduleKeys::isBreaking().set(value);
}

Date ScheduleCenter::breakDidStartAt() const {
    return ScheduleKeys::latestBreakDate().get();
}
void ScheduleCenter::setBreakDidStartAt(Date value) {
    ScheduleKeys::latestBreakDate().set(value);
    announceLater();
}

Date ScheduleCenter::breakWillEndAt() const {
    return ScheduleKeys::latestBreakEndDate().get();
}
void ScheduleCenter::setBreakWillEndAt(Date value) {
    ScheduleKeys::latestBreakEndDate().set(value);
    announceLater();
}

double ScheduleCenter::todayBreakDuration() const {
    return ScheduleKeys::todayBreakDuration().get();
}
void ScheduleCenter::setTodayBreakDuration(double value) {
    ScheduleKeys::todayBreakDuration().set(value);
    announceLater();
}

double ScheduleCenter::breakDurationLimit() const {
    return ScheduleKeys::totalBreakDuration().get();
}
void ScheduleCenter::setBreakDurationLimit(double value) {
    ScheduleKeys::totalBreakDuration().set(value);
    announceLater();
}

double ScheduleCenter::recentBreakDuration() const {
    return ScheduleKeys::lastestBreakDuration().get();
}
void ScheduleCenter::setRecentBreakDuration(double value) {
    ScheduleKeys::lastestBreakDuration().set(value);
}

bool ScheduleCenter::isNewDay(Date now) const {
    // Only a later day is a new one: a clock set back to an earlier day must not
    // hand out a fresh allowance.
    return platform::Calendar::current().compare(now, breakDidStartAt(), platform::Calendar::Component::day) > 0;
}

double ScheduleCenter::todayCountedBreakDuration() const {
    // The stored total belongs to the day of the last break's start; on a later
    // day nothing has been counted yet.
    return isNewDay(Date::now()) ? 0 : todayBreakDuration();
}

double ScheduleCenter::remainBreakDuration() const {
    double remain = breakDurationLimit() - todayCountedBreakDuration();
    if (std::isnan(remain) || !(remain > 0)) return 0;
    return remain;
}

bool ScheduleCenter::breakEnabled() const {
    return remainBreakDuration() >= 1;
}

bool ScheduleCenter::isBreakScheduled() const {
    return deviceActivityCenter_.schedule(platform::DeviceActivityName(Schedule::breakScheduleID)).has_value();
}

std::optional<platform::DateInterval> ScheduleCenter::currentBreakInterval() const {
    if (!isBreaking()) return std::nullopt;
    Date start = breakDidStartAt();
    Date end = breakWillEndAt();
    if (!(start < end)) return std::nullopt;
    return platform::DateInterval(start, end);
}

bool ScheduleCenter::countRunningBreak(Date now) {
    if (!isBreaking()) return false;
    setIsBreaking(false);
    const Date start = breakDidStartAt();
    Date end = std::min(now, breakWillEndAt());
    // A clock set back before the start cannot tell how much of the break was
    // taken: it is charged its planned length, so that moving the clock never
    // makes a break free.
    if (now < start) end = breakWillEndAt();
    double span = std::max(0.0, end - start);
    setTodayBreakDuration(span + todayBreakDuration());
    setBreakWillEndAt(end);
    return true;
}

void ScheduleCenter::startBreak(double duration, bool inWidget) {
    const Date now = Date::now();
    // A break already running is counted before the new one replaces its dates,
    // on the day it started.
    countRunningBreak(now);
    if (isNewDay(now)) setTodayBreakDuration(0);

    if (monitoringSchedule(Schedule::breakSchedule(duration))) return;

    setIsBreaking(true);
    setBreakDidStartAt(now);
    setBreakWillEndAt(now + duration);
    updateScreenTimeStore();
    if (!inWidget) startBreakWatcher();
    if (liveActivity_) liveActivity_->startActivity(now, duration, remainBreakDuration());
}

void ScheduleCenter::startBreakWatcher() {
    if (breakTimer_) return;
    breakTimer_ = platform::Timer::scheduledTimer(1.0, true, [](platform::Timer&) { shared().checkBreak(); });
    // The watcher's first look is due at once, not a second later.
    std::weak_ptr<platform::Timer> timer = breakTimer_;
    platform::DispatchQueue::main()->async([timer] {
        if (auto alive = timer.lock(); alive && alive->isValid()) shared().checkBreak();
    });
}

void ScheduleCenter::checkBreak() {
    if (Date::now() < breakWillEndAt() && isBreaking()) return;
    stopBreak();
}

void ScheduleCenter::stopBreak() {
    countRunningBreak(Date::now());
    if (isBreakScheduled()) stopMonitoringSchedules({Schedule::breakSchedule(0)});
    if (breakTimer_) {
        breakTimer_->invalidate();
        breakTimer_.reset();
    }
    objectWillChange_.send();
    if (liveActivity_) liveActivity_->endActivity();
    WidgetCenter::refreshQuellaneWidget();
}

void ScheduleCenter::resumeBreak() {
    if (!isBreaking()) return;
    const Date now = Date::now();
    const Date start = breakDidStartAt();
    const Date end = breakWillEndAt();
    if (now > start && now < end) {
        startBreakWatcher();
        if (liveActivity_) liveActivity_->startActivity(start, end - start, remainBreakDuration());
        return;
    }
    stopBreak();
}

bool ScheduleCenter::startBreakFromControlCenter() {
    const double remain = remainBreakDuration();
    const double recent = recentBreakDuration();
    startBreak(remain < recent ? remain : recent, false);
    return remain > 0;
}

void ScheduleCenter::startBreakForWidget() {
    const Date now = Date::now();
    if (isNewDay(now)) setTodayBreakDuration(0);
    if (!getOngoingGroups()->closestTimeRange()) return;
    const double remain = remainBreakDuration();
    const double recent = recentBreakDuration();
    startBreak(remain < recent ? remain : recent, true);
}

void ScheduleCenter::updateTodayBreakDuration() {
    // A running break is left alone: it is counted whole on the day it started.
    if (isBreaking()) return;
    const Date now = Date::now();
    if (!isNewDay(now)) return;
    setTodayBreakDuration(0);
    setBreakDidStartAt(now);
    setBreakWillEndAt(now);
}

void ScheduleCenter::registerBreakLiveActivity(std::shared_ptr<ScheduleBreakLiveActivity> liveActivity) {
    liveActivity_ = std::move(liveActivity);
}

}  // namespace dorvane
