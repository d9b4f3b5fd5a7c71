#pragma once
// The clock faces of a running focus session, one per mode: the pomodoro's ring of
// sessions with the button that starts or skips a break, the countdown's ring that
// empties towards the goal, the count-up's sixty-tick seconds dial; each with the
// big time and the tag's emoji (or the break button) in front. They only read the
// session's published values, except the break button. Main thread (views).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Interaction.hpp"
#include "watch/focus/FocusContext.hpp"
#include "watch/focus/FocusSession.hpp"

namespace dorvane {

// "%02d:%02d" below an hour, "%d:%02d:%02d" from an hour on, of the whole seconds.
std::string focusClockText(double duration);
// The clock text's characters, padded with "." placeholders to at least nine cells.
std::vector<std::string> focusClockCells(double duration);

// The filling, 0…1, of pomodoro segment `index` of `sessions` at overall progress `p`.
double pomodoroSegmentFill(double p, int index, int sessions);

struct CountdownRing {
    double progress;   // the arc's length, 0…1
    double lineWidth;  // 16 while full, else 12
};
// The countdown's ring for the shown duration (time left, then time elapsed past the
// goal). A goal of 0 or less counts as reached: an empty ring.
CountdownRing countdownRing(double duration, double goal);

// The break button's title key: "Skip" during a break (at once, even while paused),
// "Break" while waiting for one; none otherwise.
std::optional<std::string> breakButtonTitle(bool isBreak, bool isWaitingForBreak);

struct FocusProgressPages {
    struct DurationView {
        std::optional<std::string> emoji;
        double duration = 0;
        std::optional<std::string> buttonTitle;  // a localisation key
        std::optional<platform::Color> buttonBackgroundColor;
        std::function<void()> buttonAction;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    struct PomodoroView {
        std::shared_ptr<FocusContext> focusContext;
        std::shared_ptr<FocusSession> focusSession;
        double goal = 0;
        int sessions = 1;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    struct CountdownView {
        std::shared_ptr<FocusContext> focusContext;
        double duration = 0;
        double goal = 0;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    struct AddTimeView {
        std::shared_ptr<FocusContext> focusContext;
        double duration = 0;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
};

}  // namespace dorvane
