#include "platform/foundation/RunLoop.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/ProcessReset.hpp"

namespace platform {
namespace {

// Far more steps than any real pass needs; reaching it means work that keeps
// queueing itself.
constexpr std::size_t maxStepsPerPump = 100000;
// Longest single wait, so that changes nobody signals (a clock moved by another
// thread, a condition outside the loop) are still seen soon.
constexpr double waitSliceSeconds = 0.1;
constexpr double conditionPollSeconds = 0.01;
// What the platform takes for a repeating interval that is not positive.
constexpr double minimumRepeatInterval = 0.0001;

std::atomic<std::thread::id> mainThreadId{};

bool claimMainThread() {
    std::thread::id unclaimed;
    auto self = std::this_thread::get_id();
    return mainThreadId.compare_exchange_strong(unclaimed, self) || unclaimed == self;
}

}  // namespace

RunLoop& RunLoop::instance() {
    // Never destroyed: worker threads may still post to it while the process exits.
    static RunLoop* loop = [] {
        auto* made = new RunLoop;
        // A fresh process has nothing queued: timers and blocks left by an earlier
        // case would run against the next case's root and clock.
        ProcessReset::add([made] {
            std::vector<std::shared_ptr<Timer>> timers;
            std::deque<std::function<void()>> blocks;
            {
                std::lock_guard lock(made->mutex_);
                for (const auto& [key, timer] : made->timers_) timers.push_back(timer);
                blocks.swap(made->blocks_);
                made->stopRequested_ = false;
                ++made->generation_;
            }
            for (const auto& timer : timers) timer->invalidate();
        });
        return made;
    }();
    return *loop;
}

RunLoop& RunLoop::main() {
    claimMainThread();
    return instance();
}

void RunLoop::markMainThread() {
    if (!claimMainThread())
        throw std::logic_error("RunLoop::markMainThread: another thread is already the main thread");
}

bool RunLoop::isMainThread() {
    return mainThreadId.load() == std::this_thread::get_id();
}

void RunLoop::requireMainThread(const char* operation) const {
    if (!isMainThread()) throw std::logic_error(std::string("RunLoop::") + operation + " called off the main thread");
}

void RunLoop::perform(std::function<void()> block) {
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
        ++generation_;
    }
    wake_.notify_all();
}

void RunLoop::runUntilIdle() {
    requireMainThread("runUntilIdle");
    std::size_t steps = 0;
    auto step = [&] {
        if (++steps > maxStepsPerPump) {
            throw std::logic_error("RunLoop::runUntilIdle: work keeps queueing work (" +
                                   std::to_string(maxStepsPerPump) + " steps without becoming idle)");
        }
    };
    for (;;) {
        bool ran = false;
        // One pass: the blocks queued when it starts, then the timers due now.
        // Blocks queued meanwhile wait for the next pass, so timers are not starved.
        std::size_t queued;
        {
            std::lock_guard lock(mutex_);
            queued = blocks_.size();
        }
        for (std::size_t i = 0; i < queued; ++i) {
            step();
            std::function<void()> block;
            {
                std::lock_guard lock(mutex_);
                if (blocks_.empty()) break;
                block = std::move(blocks_.front());
                blocks_.pop_front();
            }
            ran = true;
            block();
        }
        Date now = Clock::current().now();
        while (auto timer = takeDueTimer(now)) {
            step();
            ran = true;
            fire(timer);
        }
        if (!ran) return;
    }
}

void RunLoop::runFor(double seconds) {
    requireMainThread("runFor");
    Clock& clock = Clock::current();
    Date deadline = clock.now() + std::max(0.0, seconds);
    auto* virtualClock = dynamic_cast<VirtualClock*>(&clock);
    if (virtualClock == nullptr) {
        for (;;) {
            runUntilIdle();
            if (clock.now() >= deadline) return;
            waitForWork(deadline, waitSliceSeconds, false);
        }
    }

    runUntilIdle();
    for (;;) {
        std::optional<Date> next;
        {
            std::lock_guard lock(mutex_);
            if (!timers_.empty()) next = timers_.begin()->first.first;
        }
        if (!next || *next > deadline) break;
        if (*next > virtualClock->now()) virtualClock->set(*next);
        runUntilIdle();
    }
    // Work may have moved the clock itself; never move it back.
    if (virtualClock->now() < deadline) virtualClock->set(deadline);
    runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    requireMainThread("runUntil");
    using namespace std::chrono;
    auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeoutSeconds));
    for (;;) {
        runUntilIdle();
        if (condition()) return true;
        double left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0) return false;
        // Polls as well, since the condition may change without anything being queued.
        waitForWork(std::nullopt, std::min(left, conditionPollSeconds), false);
    }
}

void RunLoop::run() {
    requireMainThread("run");
    for (;;) {
        runUntilIdle();
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                stopRequested_ = false;
                return;
            }
        }
        waitForWork(std::nullopt, waitSliceSeconds, true);
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
        ++generation_;
    }
    wake_.notify_all();
}

void RunLoop::waitForWork(std::optional<Date> deadline, double maxSeconds, bool endOnStop) {
    std::unique_lock lock(mutex_);
    if (!blocks_.empty() || (endOnStop && stopRequested_)) return;
    Date now = Clock::current().now();
    double wait = maxSeconds;
    if (deadline) wait = std::min(wait, *deadline - now);
    if (!timers_.empty()) wait = std::min(wait, timers_.begin()->first.first - now);
    if (wait <= 0) return;
    auto seen = generation_;
    wake_.wait_for(lock, std::chrono::duration<double>(wait), [&] { return generation_ != seen; });
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer) {
    {
        std::lock_guard lock(mutex_);
        timer->sequence_ = nextTimerSequence_++;
        timers_.emplace(TimerKey{timer->fireDate_, timer->sequence_}, timer);
        ++generation_;
    }
    wake_.notify_all();
}

void RunLoop::unschedule(Timer& timer) {
    // Released after unlocking: the block's captures may use the loop as they go.
    std::shared_ptr<Timer::Block> block;
    std::shared_ptr<Timer> entry;
    {
        std::lock_guard lock(mutex_);
        if (!timer.valid_) return;
        timer.valid_ = false;
        block = std::move(timer.block_);
        auto found = timers_.find(TimerKey{timer.fireDate_, timer.sequence_});
        if (found != timers_.end()) {
            entry = std::move(found->second);
            timers_.erase(found);
        }
    }
}

std::shared_ptr<Timer> RunLoop::takeDueTimer(Date now) {
    std::lock_guard lock(mutex_);
    if (timers_.empty() || timers_.begin()->first.first > now) return nullptr;
    auto node = timers_.extract(timers_.begin());
    std::shared_ptr<Timer> timer = std::move(node.mapped());
    if (timer->repeats_) {
        // Re-armed before the block runs, so the block may invalidate it.
        double interval = timer->interval_;
        Date next = timer->fireDate_ + interval;
        if (next <= now) {
            double missed = std::floor((now - timer->fireDate_) / interval);
            next = timer->fireDate_ + (missed + 1) * interval;
            while (next <= now) next = next + interval;
        }
        timer->fireDate_ = next;
        timers_.emplace(TimerKey{next, timer->sequence_}, timer);
    }
    return timer;
}

void RunLoop::fire(const std::shared_ptr<Timer>& timer) {
    std::shared_ptr<Timer::Block> block;
    {
        std::lock_guard lock(mutex_);
        if (!timer->valid_) return;
        block = timer->block_;
    }
    // A one-shot timer is spent once it fired, even when its block throws.
    struct SpendOneShot {
        RunLoop& loop;
        Timer& timer;
        ~SpendOneShot() {
            if (!timer.repeats_) loop.unschedule(timer);
        }
    } spend{*this, *timer};
    if (block && *block) (*block)(*timer);
}

Timer::Timer(PrivateTag, RunLoop& loop, double interval, bool repeats, Block block)
    : loop_(loop),
      interval_(repeats && interval <= 0 ? minimumRepeatInterval : std::max(0.0, interval)),
      repeats_(repeats),
      block_(std::make_shared<Block>(std::move(block))) {}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    RunLoop& loop = RunLoop::instance();
    auto timer = std::make_shared<Timer>(PrivateTag{}, loop, interval, repeats, std::move(block));
    timer->fireDate_ = Clock::current().now() + timer->interval_;
    loop.schedule(timer);
    return timer;
}

void Timer::invalidate() {
    loop_.unschedule(*this);
}

bool Timer::isValid() const {
    std::lock_guard lock(loop_.mutex_);
    return valid_;
}

Date Timer::fireDate() const {
    std::lock_guard lock(loop_.mutex_);
    return fireDate_;
}

}  // namespace platform
