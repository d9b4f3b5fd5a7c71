#pragma once
// The change publisher of an observable object: views subscribe to it and redraw
// when the object announces a change with send(). Subscribers are called on the
// thread that sends, in the order they subscribed. Any thread; a subscription
// ends when its token is released.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

class ObservableObjectPublisher {
public:
    class Subscription {
    public:
        ~Subscription();
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

    private:
        friend class ObservableObjectPublisher;
        struct Shared;
        Subscription(std::weak_ptr<Shared> shared, std::uint64_t id) : shared_(std::move(shared)), id_(id) {}
        std::weak_ptr<Shared> shared_;
        std::uint64_t id_;
    };

    ObservableObjectPublisher();

    [[nodiscard]] std::unique_ptr<Subscription> sink(std::function<void()> receive);
    void send();

private:
    std::shared_ptr<Subscription::Shared> shared_;
};

}  // namespace platform
