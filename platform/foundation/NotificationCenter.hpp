#pragma once
// In-process notifications: posters name an event, observers registered for that
// name are told, in the order they registered. Thread-safe: post, observe and
// release tokens from any thread.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/DispatchQueue.hpp"

namespace platform {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, compared by address only
    std::map<std::string, std::any> userInfo;
};

class NotificationCenter;

// Keeps one observation alive. Releasing it ends the observation: deliveries that
// have not started yet (later in the same post, or still queued) are dropped; one
// already running on another thread finishes. Safe to release from inside the
// observer's own block, and after the center is gone.
class ObservationToken {
public:
    ~ObservationToken();
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;

private:
    friend class NotificationCenter;
    struct Observer;
    struct Registry;

    ObservationToken(std::weak_ptr<Registry> registry, std::shared_ptr<Observer> observer);

    std::weak_ptr<Registry> registry_;
    std::shared_ptr<Observer> observer_;
};

class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    // The process-wide center.
    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Observes notifications named `name`. With a queue the block runs there
    // asynchronously; without one it runs on the posting thread before post() returns.
    [[nodiscard]] std::unique_ptr<ObservationToken> addObserver(std::string name, std::shared_ptr<DispatchQueue> queue,
                                                                Block block);

    void post(const std::string& name, const void* object = nullptr, std::map<std::string, std::any> userInfo = {});
    void post(Notification notification);

private:
    std::shared_ptr<ObservationToken::Registry> registry_;
};

}  // namespace platform
