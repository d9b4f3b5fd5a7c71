#pragma once
// The clock of a pomodoro session: focus against `goal`, then a short or long break,
// over and over until stopped. Automatic mode moves on at every goal by itself;
// manual mode waits for the user to start the break, and lets a finished break run
// on until skipped. Posts a notification and plays a haptic at every goal.
// Fewer than one session per cycle runs as one. Main thread only.
#include <cstdint>

#include "shared/FocusType.hpp"
#include "watch/focus/FocusSessionTimer.hpp"

namespace dorvane {

class PomodoroTimer final : public FocusSessionTimer {
public:
    PomodoroTimer(FocusType focusType, double goal, double shortBreak, double longBreak, std::int64_t sessions,
                  bool automatic);

    FocusSessionState state() const override { return state_; }
    platform::Date startDate() const override { return startDate_; }
    platform::Date endDate() const override { return endDate_; }
    double progress() const override { return progress_; }
    double displayDuration() const override;

    void start() override;
    void pause() override;
    void resume() override;
    // Outside a break the current session's seconds are credited.
    void stop() override;
    void tick() override;

    // Overall filling of the cycle, 0 to 1 (a goal of 0 or less counts as reached).
    double pomodoroDisplayProgress() const;
    // Credits the goal, and counts a break of `duration` from 0.
    void startBreak(double duration);
    // Ends a break: the next session from 0 (haptic `start`).
    void startNextSession();
    // The break after the current session: long after every `sessions`-th.
    double nextBreak() const;

    const FocusType& focusType() const { return focusType_; }
    double goal() const { return goal_; }
    double shortBreak() const { return shortBreak_; }
    double longBreak() const { return longBreak_; }
    std::int64_t sessions() const { return sessions_; }
    bool automatic() const { return automatic_; }
    bool isBreak() const { return isBreak_; }
    bool isWaitingForBreak() const { return isWaitingForBreak_; }
    std::int64_t currentSession() const { return currentSession_; }
    double duration() const { return duration_; }
    double breakDuration() const { return breakDuration_; }
    double breakGoal() const { return breakGoal_; }

private:
    FocusType focusType_;
    double goal_;
    double shortBreak_;
    double longBreak_;
    std::int64_t sessions_;
    bool automatic_;
    platform::Date lastResumeDate_;
    double lastResumeDuration_ = 0;
    FocusSessionState state_ = FocusSessionState::paused;
    bool isBreak_ = false;
    bool isWaitingForBreak_ = false;
    platform::Date startDate_;
    platform::Date endDate_;
    std::int64_t currentSession_ = 1;
    double progress_ = 0;
    double duration_ = 0;
    double breakDuration_ = 0;
    double breakGoal_ = 0;
};

}  // namespace dorvane
