#pragma once
// One focus session running on the watch. Owns one of the three timers, drives it
// with a one-second tick on the main run loop, republishes its figures for the
// running screen, keeps the application alive in the background with a workout
// session, keeps the focus complications current, and when stopped turns the
// session into a `WatchFocus` queued for the phone (sessions of 30 s or less are
// not kept). Made with make(): the tick, the workout and the complication record
// hold it weakly. Main thread only (workout callbacks hop to the main queue).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/healthkit/WorkoutSession.hpp"
#include "shared/FocusType.hpp"
#include "watch/focus/AddTimeTimer.hpp"
#include "watch/focus/CountdownTimer.hpp"
#include "watch/focus/PomodoroTimer.hpp"
#include "watch/store/ChangeSubject.hpp"
#include "watch/store/WatchFocus.hpp"

namespace platform {
class Timer;
}

namespace dorvane {

class FocusSession : public platform::WorkoutSessionDelegate, public std::enable_shared_from_this<FocusSession> {
public:
    using State = FocusSessionState;
    using PomodoroTimer = dorvane::PomodoroTimer;
    using CountdownTimer = dorvane::CountdownTimer;
    using AddTimeTimer = dorvane::AddTimeTimer;

    static std::shared_ptr<FocusSession> make();
    ~FocusSession() override;

    void start(const std::string& tagID, const FocusType& focusType);
    void pause();
    void resume();
    // Ends the session and hands its record (or none) to `sessionDidEnd`; once only.
    void stop();
    void skipBreak();
    void startBreak();
    void tick();
    void refreshPublishedValues();

    // Called once when the session ends, with the saved record or with none.
    std::function<void(const std::optional<WatchFocus>&)> sessionDidEnd;

    // Published values; `objectWillChange` fires before any of them changes.
    ChangeSubject objectWillChange;
    double displayDuration() const { return displayDuration_; }
    State state() const { return state_; }
    bool isBreak() const { return isBreak_; }
    bool isWaitingForBreak() const { return isWaitingForBreak_; }
    double pomodoroDisplayProgress() const { return pomodoroDisplayProgress_; }

    bool sessionDidStart() const { return sessionDidStart_; }
    const std::optional<std::string>& tagID() const { return tagID_; }
    const FocusType& focusType() const { return focusType_; }
    FocusSessionTimer* timer() const { return timer_.get(); }
    const std::shared_ptr<platform::WorkoutSession>& workoutSession() const { return workoutSession_; }
    bool isTicking() const { return internalTimer_ != nullptr; }
    double intervalTimerDuration() const { return intervalTimerDuration_; }

    void workoutSessionDidChangeTo(platform::WorkoutSession& session, platform::WorkoutSessionState to,
                                   platform::WorkoutSessionState from, platform::Date date) override;
    void workoutSessionDidFail(platform::WorkoutSession& session, const platform::HealthError& error) override;

private:
    FocusSession();
    void startKeepAlive();
    template <typename T>
    void publish(T& field, const T& value);

    std::shared_ptr<platform::WorkoutSession> workoutSession_;
    bool sessionDidStart_ = false;
    std::shared_ptr<FocusSessionTimer> timer_;
    double displayDuration_ = 0;
    State state_ = State::paused;
    bool isBreak_ = false;
    bool isWaitingForBreak_ = false;
    double pomodoroDisplayProgress_ = 0;
    std::optional<std::string> tagID_;
    FocusType focusType_;
    std::shared_ptr<platform::Timer> internalTimer_;
    double intervalTimerDuration_ = 0;
};

}  // namespace dorvane
