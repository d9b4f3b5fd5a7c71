/*
 * Creates the queue and the label check that lets safeSync run a block inline when the caller is
 * already on this queue.
 */
#include "core/Modules/Database/SafeSyncQueue.hpp"

namespace dorvane {

SafeSyncQueue::SafeSyncQueue(std::string label)
    : queue_(platform::DispatchQueue::make(std::move(label), platform::DispatchQoS::background)) {
    queue_->setSpecific(queueKey_, queue_->label());
}

bool SafeSyncQueue::isCurrent() const {
    auto label = platform::DispatchQueue::currentSpecific(queueKey_);
    return label && *label == queue_->label();
}

}  // namespace dorvane
