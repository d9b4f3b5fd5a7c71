#include "platform/foundation/DispatchQueue.hpp"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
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
    std::deque<std::function<void()>> blocks;
    bool started = false;
    bool stopping = false;
    // A block runs, on the worker or on a caller's thread (runOrAsync).
    bool running = false;

    std::mutex specificsMutex;
    std::map<std::uint64_t, std::any> specifics;
};

thread_local DispatchQueue::State* DispatchQueue::current_ = nullptr;

DispatchQueue::DispatchQueue(std::string label, DispatchQoS qos, bool isMain)
    : label_(std::move(label)), qos_(qos), isMain_(isMain), state_(std::make_shared<State>()) {
    state_->label = label_;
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
    adoptAfterFork();
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (!worker_.joinable()) return;
    if (worker_.get_id() == std::this_thread::get_id()) {
        // Released by its own block: the worker drains the queue and ends by itself.
        worker_.detach();
    } else {
        worker_.join();
    }
}

void DispatchQueue::startWorker() {
    if (state_->started) return;
    state_->started = true;
    workerProcess_ = static_cast<int>(getpid());
    worker_ = std::thread(&DispatchQueue::work, state_);
}

void DispatchQueue::adoptAfterFork() {
    const int owner = workerProcess_.load();
    if (owner == 0 || owner == static_cast<int>(getpid())) return;
    // A child made by fork() has none of the parent's threads, so this queue's worker
    // is not here, and its lock and condition may be left as the parent's worker had
    // them. The queue starts afresh with a state of its own and keeps the blocks not
    // yet run; the parent's thread handle and state are kept, never joined or freed.
    static std::mutex adopting;
    std::lock_guard lock(adopting);
    if (workerProcess_.load() != owner) return;
    auto fresh = std::make_shared<State>();
    fresh->label = label_;
    fresh->blocks = std::move(state_->blocks);
    fresh->specifics = std::move(state_->specifics);
    static auto* leftBehind = new std::vector<std::pair<std::thread, std::shared_ptr<State>>>;
    leftBehind->emplace_back(std::move(worker_), std::move(state_));
    state_ = std::move(fresh);
    workerProcess_ = 0;
    if (!state_->blocks.empty()) {
        std::lock_guard stateLock(state_->mutex);
        startWorker();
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
    }
    current_ = nullptr;
}

bool DispatchQueue::runOrAsync(std::function<void()> block) {
    if (isMain_) {
        async(std::move(block));
        return false;
    }
    adoptAfterFork();
    {
        std::lock_guard lock(state_->mutex);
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
        if (state_->blocks.empty()) return true;
    }
    state_->wake.notify_one();  // blocks handed in meanwhile: the worker takes them
    return true;
}

void DispatchQueue::async(std::function<void()> block) {
    if (isMain_) {
        RunLoop::instance().perform(std::move(block));
        return;
    }
    adoptAfterFork();
    {
        std::lock_guard lock(state_->mutex);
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
    async([&] {
        block();
        // Notified under the lock: the waiter may return and end these locals as soon
        // as it sees done.
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    });
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done; });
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
