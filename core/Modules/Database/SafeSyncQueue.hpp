#pragma once
// A serial queue whose synchronous calls may be nested: safeSync runs a block on
// the queue and waits for it, or runs it at once when the caller is already a
// block of this very queue, so re-entry never deadlocks. The store keeps one
// (labelled with the suite identifier and ".database") to guard today's cached
// events. Any thread may call safeSync; blocks of one instance never overlap.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/foundation/DispatchQueue.hpp"

namespace dorvane {

class SafeSyncQueue {
public:
    // A serial queue with the label at background quality of service, carrying the
    // label under a key of this instance only.
    explicit SafeSyncQueue(std::string label);

    const std::shared_ptr<platform::DispatchQueue>& queue() const { return queue_; }
    const platform::DispatchSpecificKey<std::string>& queueKey() const { return queueKey_; }

    // Runs the block and returns its result (a reference result as a copy); an
    // exception from the block reaches the caller unchanged, inline or not.
    template <class F>
    auto safeSync(F&& block) -> std::remove_cvref_t<std::invoke_result_t<F&>> {
        if (isCurrent()) return block();
        return queue_->sync(std::forward<F>(block));
    }

    // True inside a block of this instance's queue (also a nested one).
    bool isCurrent() const;

private:
    std::shared_ptr<platform::DispatchQueue> queue_;
    platform::DispatchSpecificKey<std::string> queueKey_;
};

}  // namespace dorvane
