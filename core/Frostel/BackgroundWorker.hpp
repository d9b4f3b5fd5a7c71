#pragma once
// The sync engine's one background thread: every store write of the engine runs
// there, and the change notices of its observations arrive there (observe with
// queue()). Callers hand a block over and wait until it has run; blocks run one
// at a time, each exactly once, in the order handed over. A block handed over
// from the worker's own thread runs at once, nested. Callable from any thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/DispatchQueue.hpp"

namespace dorvane {

class BackgroundWorker {
public:
    // The process's worker, made on first use and never released.
    static BackgroundWorker& shared();

    // Runs the block on the worker's thread and returns after it has run; an
    // exception of the block reaches the caller.
    void run(const std::function<void()>& block);
    // Whether the calling thread is the worker's.
    bool isCurrent() const;

    // The worker's description, "-" and a UUID made at start: different on every launch.
    const std::string& threadName() const { return name_; }
    // The serial queue that owns the thread, for observations delivered on it.
    const std::shared_ptr<platform::DispatchQueue>& queue() const { return queue_; }

    // The standard description of the worker object: "<BackgroundWorker: 0x…>".
    std::string description() const;

private:
    BackgroundWorker();
    std::string name_;
    std::shared_ptr<platform::DispatchQueue> queue_;
};

}  // namespace dorvane
