#pragma once
// The watch application as the system runs it: in front, inactive or in the
// background. A backgrounded application gets no time on the watch: unless a
// workout session keeps it alive, the host holds its main run loop, so clock time
// passes while none of its blocks or timers run; they catch up when it is let go
// (a repeating timer's missed fires collapse into one). Thread-safe; run() only
// from the main thread.
#include <atomic>

namespace platform {

class WatchApplication {
public:
    enum class State { active = 0, inactive = 1, background = 2 };

    static WatchApplication& shared();

    State applicationState() const { return state_.load(); }
    void setApplicationState(State state) { state_.store(state); }

    // Held: in the background with no workout session keeping the application alive.
    bool isRunLoopHeld() const;

    // Lets `seconds` of clock time pass as the system would: the main run loop runs
    // through it unless held, in which case only the clock moves (virtual clock) or
    // the thread waits (real clock).
    void run(double seconds);

private:
    std::atomic<State> state_{State::active};
};

}  // namespace platform
