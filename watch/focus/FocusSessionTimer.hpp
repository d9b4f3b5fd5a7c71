#pragma once
// The contract of the three clocks a watch focus session can run (pomodoro,
// countdown, count-up): state, dates, the seconds credited to the record and the
// seconds shown, and the operations the session drives. Elapsed time is always
// recomputed from the last resume date, so a late or missed tick loses nothing.
// Main thread only.
#include "platform/foundation/Date.hpp"

namespace dorvane {

enum class FocusSessionState { timing = 0, paused = 1, ended = 2 };

class FocusSessionTimer {
public:
    virtual ~FocusSessionTimer() = default;

    virtual FocusSessionState state() const = 0;
    virtual platform::Date startDate() const = 0;
    virtual platform::Date endDate() const = 0;
    // Focus time that counts for the record.
    virtual double progress() const = 0;
    // What the running screen shows.
    virtual double displayDuration() const = 0;

    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    // Once a second: advances the counters and fires the goal events.
    virtual void tick() = 0;
};

}  // namespace dorvane
