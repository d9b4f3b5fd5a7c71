#include "platform/foundation/DispatchQueue.hpp"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/foundation/ForkGate.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/RunLoop.hpp"

namespace platform {

// Shared by the queue and its worker thread, so that a queue released by one of its
// own blocks can let the worker finish without touching the queue object.
struct DispatchQueue::State {
    std::string label;
    std::mutex mutex;
    std::condition_variable wake;
    // Told when the queue has nothing left to run (quiesceAll waits for it).
    std::condition_variable idle;
    std::deque<std::function<void()>> blocks;
    bool started = false;
    bool stopping = false;
    // A block runs, on the worker or on a caller's thread (runOrAsync).
    bool running = false;
    // Ended by quiesceAll: blocks handed in are dropped, the worker is gone.
    bool closed = false;
    bool workerEnded = false;
    // The process the worker runs in: a queue inherited through fork() has none here.
    pid_t workerProcess = 0;

    bool isIdle() const { return blocks.empty() && !running; }

    std::mutex specificsMutex;
    std::map<std::uint64_t, std::any> specifics;
};


thread_local DispatchQueue::State* DispatchQueue::current_ = nullptr;

// Every worker queue of the process, for quiesceAll().
struct DispatchQueue::Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<State>> states;
    bool closed = false;
    // Counts the blocks handed to worker queues: unchanged over a pass in which every
    // queue was idle means nothing is left to run anywhere.
    std::atomic<std::uint64_t> handedIn{0};
};

DispatchQueue::Registry& DispatchQueue::registry() {
    // Never destroyed: queues may still be made and released while static objects go.
    static auto* instance = new Registry;
    return *instance;
}

DispatchQueue::DispatchQueue(std::string label, DispatchQoS qos, bool isMain)
    : label_(std::move(label)), qos_(qos), isMain_(isMain), state_(std::make_shared<State>()) {
    state_->label = label_;
    if (isMain_) return;
    auto& all = registry();
    std::lock_guard lock(all.mutex);
    std::erase_if(all.states, [](const std::weak_ptr<State>& state) { return state.expired(); });
    all.states.push_back(state_);
    // A queue made after the end lives closed from the start.
    state_->closed = all.closed;
}

std::shared_ptr<DispatchQueue> DispatchQueue::make(std::string label, DispatchQoS qos) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(label), qos, false));
}

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* queue =
        new std::shared_ptr<DispatchQueue>(new DispatchQueue("main-thread", DispatchQoS::userInteractive, true));
    return *queue;
}

DispatchQueue::~DispatchQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (!worker_.joinable()) return;
    if (state_->workerProcess != getpid()) {
        // The worker of the process this one was forked from: there is none to join here
        // (kept aside; nothing new starts, the queue is stopping).
        std::lock_guard lock(state_->mutex);
        startWorker();
        return;
    }
    if (worker_.get_id() == std::this_thread::get_id()) {
        // Released by its own block: the worker drains the queue and ends by itself.
        worker_.detach();
    } else {
        worker_.join();
    }
}

namespace {
void runReporting(const std::string& label, const std::function<void()>& block) {
    try {
        block();
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, "DispatchQueue " + label + ": block threw: " + error.what());
    } catch (...) {
        SystemLog::write(LogLevel::error, "DispatchQueue " + label + ": block threw a non-standard exception");
    }
}
}  // namespace

void DispatchQueue::work(std::shared_ptr<State> state) {
    current_ = state.get();
    for (;;) {
        {
            std::unique_lock lock(state->mutex);
            // A block running on a caller's thread finishes before the next one starts.
            state->wake.wait(lock, [&] {
                return (!state->blocks.empty() && !state->running) || (state->blocks.empty() && state->stopping);
            });
            if (state->blocks.empty()) break;
        }
        // Waiting above is safe for a fork elsewhere; taking, running and releasing a
        // block is not (it allocates and takes locks).
        ForkGate::Busy busy;
        std::function<void()> block;
        {
            std::lock_guard lock(state->mutex);
            if (state->blocks.empty()) continue;
            block = std::move(state->blocks.front());
            state->blocks.pop_front();
            state->running = true;
        }
        runReporting(state->label, block);
        block = nullptr;  // what it holds goes before the next block starts
        std::lock_guard lock(state->mutex);
        state->running = false;
        if (state->blocks.empty()) state->idle.notify_all();
    }
    current_ = nullptr;
    std::lock_guard lock(state->mutex);
    state->workerEnded = true;
    state->idle.notify_all();
}

bool DispatchQueue::runOrAsync(std::function<void()> block) {
    if (isMain_) {
        async(std::move(block));
        return false;
    }
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed) return false;  // the process is ending: nothing runs any more
        registry().handedIn.fetch_add(1);
        if (state_->running || !state_->blocks.empty()) {
            state_->blocks.push_back(std::move(block));
            startWorker();
            state_->wake.notify_one();
            return false;
        }
        state_->running = true;
    }
    // Running a block here is busy for a fork elsewhere, as on the worker.
    ForkGate::Busy busy;
    // The queue stays alive while its block runs here, even if the block releases it.
    auto keep = shared_from_this();
    State* outer = std::exchange(current_, state_.get());
    runReporting(label_, block);
    block = nullptr;
    current_ = outer;
    {
        std::lock_guard lock(state_->mutex);
        state_->running = false;
        if (state_->blocks.empty()) {
            state_->idle.notify_all();
            return true;
        }
    }
    state_->wake.notify_one();  // blocks handed in meanwhile: the worker takes them
    return true;
}

// REQUIRES: state_->mutex held.
// Starts the queue's worker thread unless this process has one: a child made by
// fork() has only the thread that forked, so it starts its own at its first block
// (the parent's, and a block it was running, do not exist there). Nothing starts
// once the queue is stopping.
void DispatchQueue::startWorker() {
    const pid_t process = ::getpid();
    if (state_->started && state_->workerProcess == process) return;
    if (state_->started) {
        // No thread answers to the parent's handle here: kept, never joined.
        // One list for every queue, and queues start their workers on their own locks: the
        // list has its own.
        static auto* orphansMutex = new std::mutex();
        static auto* orphans = new std::vector<std::thread>();
        if (worker_.joinable()) {
            std::lock_guard orphansLock(*orphansMutex);
            orphans->push_back(std::move(worker_));
        }
        state_->running = false;
        // A worker that waited on the condition at the fork counts as its waiter here
        // for ever (a signal would wait for it): the condition starts afresh.
        new (&state_->wake) std::condition_variable();
    }
    state_->started = true;
    state_->workerProcess = process;
    if (state_->stopping) return;
    worker_ = std::thread(&DispatchQueue::work, state_);
}

void DispatchQueue::async(std::function<void()> block) {
    if (isMain_) {
        RunLoop::instance().perform(std::move(block));
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        // The process is ending: the block goes unrun (released after the lock, with the argument).
        if (state_->closed) return;
        registry().handedIn.fetch_add(1);
        state_->blocks.push_back(std::move(block));
        startWorker();
    }
    state_->wake.notify_one();
}

std::size_t DispatchQueue::queuedCount() const {
    if (isMain_) return 0;
    std::lock_guard lock(state_->mutex);
    return state_->blocks.size();
}

void DispatchQueue::syncBlock(const std::function<void()>& block) {
    if (isMain_ && RunLoop::isMainThread()) {
        block();
        return;
    }
    if (!isMain_ && current_ == state_.get()) {
        throw std::logic_error("DispatchQueue::sync onto " + label_ + " from a block running on it would deadlock");
    }
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    auto signalled = [&] {
        block();
        // Notified under the lock: the waiter may return and end these locals as soon
        // as it sees done.
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    };
    if (isMain_) {
        async(signalled);
    } else {
        std::unique_lock queueLock(state_->mutex);
        if (state_->closed) {
            // The worker is gone (the process is ending): the block runs here, still
            // one at a time with the queue's others.
            state_->idle.wait(queueLock, [&] { return !state_->running; });
            state_->running = true;
            queueLock.unlock();
            State* outer = std::exchange(current_, state_.get());
            block();  // sync()'s block hands its exception over instead of throwing
            current_ = outer;
            queueLock.lock();
            state_->running = false;
            state_->idle.notify_all();
            return;
        }
        registry().handedIn.fetch_add(1);
        state_->blocks.push_back(signalled);
        startWorker();
        queueLock.unlock();
        state_->wake.notify_one();
    }
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done; });
}

void DispatchQueue::quiesceAll() {
    auto& shared = registry();
    const pid_t self = ::getpid();
    auto live = [&] {
        std::vector<std::shared_ptr<State>> states;
        std::lock_guard lock(shared.mutex);
        for (const auto& weak : shared.states)
            if (auto state = weak.lock()) states.push_back(std::move(state));
        return states;
    };
    // A queue inherited through fork() has no worker here: nothing of it will run.
    auto ours = [&](const State& state) { return !state.started || state.workerProcess == self; };
    // A block waiting for something that never comes must not hold the process for
    // ever: past the bound it is named in the log and left running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto stuck = [&](const State& state) {
        SystemLog::write(LogLevel::error, "DispatchQueue " + state.label + ": still running as the process ends");
    };
    // Blocks hand work to other queues: passes until one sees every queue idle and
    // nothing handed in meanwhile.
    for (bool settled = false; !settled;) {
        const std::uint64_t before = shared.handedIn.load();
        for (const auto& state : live()) {
            std::unique_lock lock(state->mutex);
            if (ours(*state) && !state->idle.wait_until(lock, deadline, [&] { return state->isIdle(); })) {
                stuck(*state);
                settled = true;
                break;
            }
        }
        settled = settled || shared.handedIn.load() == before;
    }
    {
        std::lock_guard lock(shared.mutex);
        shared.closed = true;
    }
    for (const auto& state : live()) {
        std::unique_lock lock(state->mutex);
        state->closed = true;
        if (!state->started || state->workerProcess != self) continue;
        state->stopping = true;
        state->wake.notify_all();
        if (!state->idle.wait_until(lock, deadline, [&] { return state->workerEnded; })) stuck(*state);
    }
}

void DispatchQueue::asyncAfter(double seconds, std::function<void()> block) {
    Timer::scheduledTimer(seconds, false, [queue = shared_from_this(), block = std::move(block)](Timer&) mutable {
        queue->async(std::move(block));
    });
}

void DispatchQueue::setSpecificValue(std::uint64_t key, std::any value) {
    std::lock_guard lock(state_->specificsMutex);
    if (value.has_value()) {
        state_->specifics[key] = std::move(value);
    } else {
        state_->specifics.erase(key);
    }
}

std::any DispatchQueue::specificValue(std::uint64_t key) const {
    std::lock_guard lock(state_->specificsMutex);
    auto found = state_->specifics.find(key);
    return found == state_->specifics.end() ? std::any() : found->second;
}

std::any DispatchQueue::currentSpecificValue(std::uint64_t key) {
    if (current_ != nullptr) {
        std::lock_guard lock(current_->specificsMutex);
        auto found = current_->specifics.find(key);
        return found == current_->specifics.end() ? std::any() : found->second;
    }
    if (RunLoop::isMainThread()) return main()->specificValue(key);
    return {};
}

}  // namespace platform
