#pragma once
// The set-up of a pomodoro before it starts: the length of one session, the short
// break, the sessions per cycle, the long break (pages of steppers) and whether
// breaks begin by themselves. It loads the focus context's pomodoro each time it
// appears; Start writes the chosen pomodoro into the context, sends it to the phone
// as the tag's mode when asked to, donates the start to Siri and pushes the running
// screen. Main thread (a view).
#include <cstdint>
#include <memory>

#include "platform/ui/Interaction.hpp"
#include "watch/focus/FocusContext.hpp"

namespace dorvane {

struct PomodoroConfigView {
    std::shared_ptr<FocusContext> focusContext;
    bool syncConfiguration = false;
    // Initial values, replaced from the focus context when the screen appears.
    int goalInMinutes = 5;
    int shortBreak = 1;
    int sessions = 2;
    int longBreak = 3;
    bool automatic = true;
    bool startFocusing = false;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;

    struct Values {
        int goalInMinutes, shortBreak, sessions, longBreak;
        bool automatic;
        bool operator==(const Values&) const = default;
    };
    // What the pages show for the context's focus type: its pomodoro in whole minutes
    // (truncated), or `current` unchanged for another mode.
    static Values prefill(const FocusType& focusType, Values current);
    // The pomodoro the Start button writes.
    static FocusType chosen(const Values& values);
};

}  // namespace dorvane
