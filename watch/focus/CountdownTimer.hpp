#pragma once
// The clock of a countdown session: counts focused time against one goal, signals
// the goal once (notification, `success` haptic, `onGoalAchieved`) and counts on past
// it, so the extra time is credited too. Main thread only.
#include <functional>

#include "shared/FocusType.hpp"
#include "watch/focus/FocusSessionTimer.hpp"

namespace dorvane {

class CountdownTimer final : public FocusSessionTimer {
public:
    // Paused, all dates now, nothing counted.
    CountdownTimer(FocusType focusType, double goal);

    FocusSessionState state() const override { return state_; }
    platform::Date startDate() const override { return startDate_; }
    platform::Date endDate() const override { return endDate_; }
    double progress() const override { return duration_; }
    // Time left until the goal, then the whole elapsed time.
    double displayDuration() const override { return duration_ <= goal_ ? goal_ - duration_ : duration_; }

    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void tick() override;

    const FocusType& focusType() const { return focusType_; }
    double goal() const { return goal_; }
    double duration() const { return duration_; }

    // Called once, on the tick that crosses the goal.
    std::function<void()> onGoalAchieved;

private:
    FocusType focusType_;
    double goal_;
    FocusSessionState state_ = FocusSessionState::paused;
    platform::Date startDate_;
    platform::Date endDate_;
    platform::Date lastResumeDate_;
    double lastResumeDuration_ = 0;
    double duration_ = 0;
};

}  // namespace dorvane
