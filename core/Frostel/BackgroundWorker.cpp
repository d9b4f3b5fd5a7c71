#include "core/Frostel/BackgroundWorker.hpp"

#include <cstdio>

#include "platform/foundation/UUID.hpp"

namespace dorvane {
namespace {
// Marks the worker's queue, so that a block handed over from it runs nested.
const platform::DispatchSpecificKey<const BackgroundWorker*>& workerKey() {
    static const platform::DispatchSpecificKey<const BackgroundWorker*> key;
    return key;
}
}  // namespace

BackgroundWorker& BackgroundWorker::shared() {
    static auto* worker = new BackgroundWorker();
    return *worker;
}

BackgroundWorker::BackgroundWorker() {
    name_ = description() + "-" + platform::UUID::make().uuidString();
    queue_ = platform::DispatchQueue::make(name_, platform::DispatchQoS::utility);
    queue_->setSpecific(workerKey(), static_cast<const BackgroundWorker*>(this));
}

std::string BackgroundWorker::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return std::string("<BackgroundWorker: ") + address + ">";
}

bool BackgroundWorker::isCurrent() const {
    return platform::DispatchQueue::currentSpecific(workerKey()) == std::optional<const BackgroundWorker*>(this);
}

void BackgroundWorker::run(const std::function<void()>& block) {
    if (isCurrent()) {
        block();
        return;
    }
    // The serial queue is the hand-over: each caller's block is queued on its own,
    // so no caller can replace another's before the worker has taken it.
    queue_->sync(block);
}

}  // namespace dorvane
