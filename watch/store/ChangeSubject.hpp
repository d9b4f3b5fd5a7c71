#pragma once
// A publisher without a value that never fails: subscribers are called, in the
// order they subscribed, each time send() is called. A subscription ends when its
// token is released. Thread-safe; subscribers run on the sender's thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace dorvane {

class ChangeSubject {
public:
    using Token = std::shared_ptr<void>;

    ChangeSubject();
    [[nodiscard]] Token sink(std::function<void()> subscriber);
    void send();

private:
    struct State {
        std::mutex mutex;
        std::map<std::uint64_t, std::function<void()>> subscribers;
        std::uint64_t next = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace dorvane
