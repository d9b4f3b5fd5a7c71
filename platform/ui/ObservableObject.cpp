/*
 * Keeps the receivers in a block that the publisher owns and each token references only weakly,
 * keyed by an increasing id, so send() calls them in subscription order and each token's
 * destructor erases only its own entry.
 */
#include "platform/ui/ObservableObject.hpp"

#include <vector>

namespace platform {

struct ObservableObjectPublisher::Subscription::Shared {
    std::mutex mutex;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, std::shared_ptr<std::function<void()>>> receivers;
};

ObservableObjectPublisher::Subscription::~Subscription() {
    // Once the publisher is gone, so is the block, and a token that outlives it has nothing to
    // erase.
    if (auto shared = shared_.lock()) {
        std::lock_guard lock(shared->mutex);
        shared->receivers.erase(id_);
    }
}

ObservableObjectPublisher::ObservableObjectPublisher() : shared_(std::make_shared<Subscription::Shared>()) {}

std::unique_ptr<ObservableObjectPublisher::Subscription> ObservableObjectPublisher::sink(
    std::function<void()> receive) {
    std::lock_guard lock(shared_->mutex);
    std::uint64_t id = shared_->nextId++;
    shared_->receivers.emplace(id, std::make_shared<std::function<void()>>(std::move(receive)));
    return std::unique_ptr<Subscription>(new Subscription(shared_, id));
}

void ObservableObjectPublisher::send() {
    // Called outside the lock: a receiver may subscribe or unsubscribe.
    std::vector<std::shared_ptr<std::function<void()>>> receivers;
    {
        std::lock_guard lock(shared_->mutex);
        // Copying the shared_ptrs keeps each receiver alive even if its token is released during
        // the calls below.
        for (const auto& [id, receiver] : shared_->receivers) receivers.push_back(receiver);
    }
    for (const auto& receiver : receivers) (*receiver)();
}

}  // namespace platform
