#pragma once
// The count-up clock of an add-time session: no goal, a `directionUp` haptic at
// every whole 30 minutes counted (its first tick included). Main thread only.
#include "shared/FocusType.hpp"
#include "watch/focus/FocusSessionTimer.hpp"

namespace dorvane {

class AddTimeTimer final : public FocusSessionTimer {
public:
    // Paused, all dates now, nothing counted.
    explicit AddTimeTimer(FocusType focusType);

    FocusSessionState state() const override { return state_; }
    platform::Date startDate() const override { return startDate_; }
    platform::Date endDate() const override { return endDate_; }
    double progress() const override { return duration_; }
    double displayDuration() const override { return duration_; }
    double duration() const { return duration_; }
    const FocusType& focusType() const { return focusType_; }

    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void tick() override;

private:
    FocusType focusType_;
    FocusSessionState state_ = FocusSessionState::paused;
    platform::Date startDate_;
    platform::Date endDate_;
    platform::Date lastResumeDate_;
    double lastResumeDuration_ = 0;
    double duration_ = 0;
};

}  // namespace dorvane
