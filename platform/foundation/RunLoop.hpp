#pragma once
// The process's main run loop and its timers: the one place where work meant for
// the main thread runs, in order. perform() and timer scheduling are safe from any
// thread; pumping (runUntilIdle, runFor, runUntil, run) only from the main thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/foundation/Date.hpp"

namespace platform {

class Timer;

class RunLoop {
public:
    // The main run loop. The first thread to call main() or markMainThread() becomes
    // the main thread; pump from that thread only. Dispatch queues and timers reach
    // the loop without claiming, so a worker posting first never takes the role.
    static RunLoop& main();
    // Claims the calling thread as the main thread. Throws std::logic_error when
    // another thread already holds that role.
    static void markMainThread();
    static bool isMainThread();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Queues a block; blocks run in the order they were queued. Any thread.
    void perform(std::function<void()> block);

    // The pumps. Each REQUIRES the main thread (std::logic_error otherwise). An
    // exception thrown by a block or timer leaves the pump and reaches its caller;
    // the rest of the queue stays for the next pump.
    //
    // Runs queued blocks (also those queued meanwhile) and timers due now until
    // nothing is due. Throws std::logic_error when work keeps queueing work past
    // a generous cap, which means an endless loop.
    void runUntilIdle();
    // Runs for `seconds` of clock time. On the virtual clock, moves the clock to
    // each timer's fire date within the window in turn, running what is due at each
    // step, and ends with the clock at start + seconds. On the real clock, waits.
    void runFor(double seconds);
    // Runs work until `condition` holds or `timeoutSeconds` of real time passed;
    // returns whether the condition held. Does not move a virtual clock. Made for
    // waiting on other threads, which post their results with perform().
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds);
    // Runs until stop(). A stop requested before run() starts makes it return at once.
    void run();
    // Ends run(). Any thread.
    void stop();

private:
    friend class Timer;
    friend class DispatchQueue;

    RunLoop() = default;
    // The loop without claiming the main thread, for queues and timers that any
    // thread may use.
    static RunLoop& instance();
    void requireMainThread(const char* operation) const;

    using TimerKey = std::pair<Date, std::uint64_t>;  // fire date, then scheduling order
    void schedule(const std::shared_ptr<Timer>& timer);
    void unschedule(Timer& timer);
    std::shared_ptr<Timer> takeDueTimer(Date now);
    void fire(const std::shared_ptr<Timer>& timer);
    // Waits until work is queued, a timer is added, stop() is called, or the
    // earliest fire date, `deadline` or `maxSeconds` of real time comes.
    void waitForWork(std::optional<Date> deadline, double maxSeconds, bool endOnStop);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t generation_ = 0;  // bumped by everything that should end a wait
    std::deque<std::function<void()>> blocks_;
    std::map<TimerKey, std::shared_ptr<Timer>> timers_;
    std::uint64_t nextTimerSequence_ = 0;
    bool stopRequested_ = false;
};

// A timer on the main run loop. The loop keeps it alive until it is invalidated
// or, for a one-shot timer, until it has fired. Its block runs on the main thread
// while the loop is pumped. Thread-safe.
class Timer {
public:
    using Block = std::function<void(Timer&)>;

    // Fires first at now + interval. A repeating timer then fires at its previous fire
    // date + interval; fires it missed collapse into one, and the next fire date is
    // the first of its series after now. A repeating interval <= 0 is taken as 0.1 ms.
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    // Removes the timer from the loop and releases its block. Idempotent.
    void invalidate();
    bool isValid() const;
    Date fireDate() const;
    // As the platform reports it: the repeat interval, or 0 for a one-shot timer.
    double interval() const { return repeats_ ? interval_ : 0; }
    bool repeats() const { return repeats_; }

private:
    friend class RunLoop;
    struct PrivateTag {
        explicit PrivateTag() = default;
    };

public:
    // Made by scheduledTimer() only.
    Timer(PrivateTag, RunLoop& loop, double interval, bool repeats, Block block);

private:
    RunLoop& loop_;
    const double interval_;
    const bool repeats_;
    // Guarded by loop_.mutex_.
    std::shared_ptr<Block> block_;
    Date fireDate_;
    std::uint64_t sequence_ = 0;
    bool valid_ = true;
};

}  // namespace platform
