#include "platform/foundation/NotificationCenter.hpp"

#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

struct ObservationToken::Observer {
    std::string name;
    std::shared_ptr<DispatchQueue> queue;
    NotificationCenter::Block block;
    // Cleared when the token goes; every delivery checks it just before it runs.
    std::atomic<bool> active{true};
};

// Outlives the center while tokens or queued deliveries still refer to it.
struct ObservationToken::Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Observer>> observers;  // in registration order
};

ObservationToken::ObservationToken(std::weak_ptr<Registry> registry, std::shared_ptr<Observer> observer)
    : registry_(std::move(registry)), observer_(std::move(observer)) {}

ObservationToken::~ObservationToken() {
    observer_->active = false;
    auto registry = registry_.lock();
    if (!registry) return;
    std::lock_guard lock(registry->mutex);
    std::erase(registry->observers, observer_);
}

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers may be released while the process exits.
    static auto* center = new NotificationCenter;
    return *center;
}

NotificationCenter::NotificationCenter() : registry_(std::make_shared<ObservationToken::Registry>()) {}

NotificationCenter::~NotificationCenter() = default;

std::unique_ptr<ObservationToken> NotificationCenter::addObserver(std::string name,
                                                                  std::shared_ptr<DispatchQueue> queue, Block block) {
    auto observer = std::make_shared<ObservationToken::Observer>();
    observer->name = std::move(name);
    observer->queue = std::move(queue);
    observer->block = std::move(block);
    {
        std::lock_guard lock(registry_->mutex);
        registry_->observers.push_back(observer);
    }
    return std::unique_ptr<ObservationToken>(new ObservationToken(registry_, std::move(observer)));
}

void NotificationCenter::post(const std::string& name, const void* object, std::map<std::string, std::any> userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

void NotificationCenter::post(Notification notification) {
    // Delivered from a snapshot without the lock held, so blocks may observe, post
    // and release tokens; the snapshot keeps each observer alive while it runs.
    std::vector<std::shared_ptr<ObservationToken::Observer>> matching;
    {
        std::lock_guard lock(registry_->mutex);
        for (const auto& observer : registry_->observers) {
            if (observer->name == notification.name) matching.push_back(observer);
        }
    }
    if (matching.empty()) return;
    auto shared = std::make_shared<const Notification>(std::move(notification));
    for (const auto& observer : matching) {
        if (!observer->queue) {
            if (observer->active) observer->block(*shared);
            continue;
        }
        observer->queue->async([observer, shared] {
            if (observer->active) observer->block(*shared);
        });
    }
}

}  // namespace platform
