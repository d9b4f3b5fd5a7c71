#include "watch/complications/ComplicationFocusSession.hpp"

#include "platform/foundation/ProcessReset.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "watch/focus/FocusSession.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

ComplicationFocusSession::ComplicationFocusSession(WatchFocusTag tag, FocusType focusType,
                                                   std::weak_ptr<FocusSession> session)
    : tag(std::move(tag)), focusType(std::move(focusType)), session(std::move(session)) {}

std::shared_ptr<ComplicationFocusSession>& ComplicationFocusSession::current() {
    static std::shared_ptr<ComplicationFocusSession> record;
    // A fresh process has no session under way.
    [[maybe_unused]] static const bool resettable = (platform::ProcessReset::add([] { record.reset(); }), true);
    return record;
}

void ComplicationFocusSession::begin(const std::string& tagID, const FocusType& focusType,
                                     std::weak_ptr<FocusSession> session) {
    for (const auto& tag : WatchDatabase::shared().focusTags()) {
        if (tag.tagID != tagID) continue;
        current() = std::make_shared<ComplicationFocusSession>(tag, focusType, std::move(session));
        return;
    }
}

ComplicationFocusDataSource ComplicationFocusSession::dataSource(const std::optional<std::string>& tagID,
                                                                 platform::Date date) const {
    if (tagID && *tagID != tag.tagID) {
        std::optional<WatchFocusTag> other;
        for (const auto& stored : WatchDatabase::shared().focusTags()) {
            if (stored.tagID == *tagID) {
                other = stored;
                break;
            }
        }
        return ComplicationFocusDataSource(date, other, std::nullopt);
    }
    if (focusType.asPomodoro()) return pomodoroDataSource(date);
    if (focusType.asCountdown()) return countdownDataSource(date);
    return addTimeDataSource(date);
}

namespace {
// The running snapshot's timer state, or none when the session has ended.
std::optional<ComplicationTimerState> runningState(const FocusSession& session, bool inBreak) {
    switch (session.state()) {
        case FocusSessionState::timing:
            return inBreak ? ComplicationTimerState::breakTime : ComplicationTimerState::inProgress;
        case FocusSessionState::paused:
            return ComplicationTimerState::paused;
        case FocusSessionState::ended:
            break;
    }
    return std::nullopt;
}
}  // namespace

ComplicationFocusDataSource ComplicationFocusSession::pomodoroDataSource(platform::Date date) const {
    auto running = session.lock();
    auto* timer = running ? dynamic_cast<PomodoroTimer*>(running->timer()) : nullptr;
    auto state = timer ? runningState(*running, timer->isBreak()) : std::nullopt;
    if (!state) return ComplicationFocusDataSource(date, tag, focusType);
    const double sinceNow = date - platform::Date::now();
    double progress = 0, goal = 0;
    if (*state == ComplicationTimerState::paused) {
        progress = timer->isBreak() ? timer->breakDuration() : timer->duration();
        goal = timer->isBreak() ? timer->breakGoal() : timer->goal();
    } else if (*state == ComplicationTimerState::breakTime) {
        progress = timer->breakDuration() + sinceNow;
        goal = timer->breakGoal();
    } else {
        progress = timer->duration() + sinceNow;
        goal = timer->goal();
    }
    const bool isBreak =
        *state == ComplicationTimerState::paused ? running->isBreak() : *state == ComplicationTimerState::breakTime;
    return ComplicationFocusDataSource(*state, date, tag, focusType, progress, goal, timer->shortBreak(), isBreak);
}

ComplicationFocusDataSource ComplicationFocusSession::countdownDataSource(platform::Date date) const {
    auto running = session.lock();
    auto* timer = running ? dynamic_cast<CountdownTimer*>(running->timer()) : nullptr;
    auto state = timer ? runningState(*running, false) : std::nullopt;
    if (!state) return ComplicationFocusDataSource(date, tag, focusType);
    const double progress =
        timer->duration() + (*state == ComplicationTimerState::inProgress ? date - platform::Date::now() : 0);
    return ComplicationFocusDataSource(*state, date, tag, focusType, progress, timer->goal(), std::nullopt, false);
}

ComplicationFocusDataSource ComplicationFocusSession::addTimeDataSource(platform::Date date) const {
    auto running = session.lock();
    auto* timer = running ? dynamic_cast<AddTimeTimer*>(running->timer()) : nullptr;
    auto state = timer ? runningState(*running, false) : std::nullopt;
    if (!state) return ComplicationFocusDataSource(date, tag, focusType);
    const double progress =
        timer->duration() + (*state == ComplicationTimerState::inProgress ? date - platform::Date::now() : 0);
    return ComplicationFocusDataSource(*state, date, tag, focusType, progress, 60, std::nullopt, false);
}

void reloadFocusComplications() {
    auto& server = platform::ComplicationServer::sharedInstance();
    auto active = server.activeComplications();
    if (!active) return;
    for (const auto& complication : *active) {
        if (complication.identifier == "startFocus" || complication.identifier.starts_with("startFocusForTag"))
            server.reloadTimeline(complication);
    }
}

}  // namespace dorvane
