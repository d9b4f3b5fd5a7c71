/*
 * Subscribers live in shared state keyed by a rising id, so the map keeps them in subscription
 * order. sink's token deleter erases that id, and send calls a copy of the list taken under the
 * lock.
 */
#include "watch/store/ChangeSubject.hpp"

#include <vector>

namespace dorvane {

ChangeSubject::ChangeSubject() : state_(std::make_shared<State>()) {}

ChangeSubject::Token ChangeSubject::sink(std::function<void()> subscriber) {
    std::uint64_t id;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->next++;
        state_->subscribers.emplace(id, std::move(subscriber));
    }
    std::weak_ptr<State> weak = state_;
    // The deleter holds only a weak reference, so a token that outlives the subject erases
    // nothing.
    return Token(new int(0), [weak, id](void* p) {
        delete static_cast<int*>(p);
        if (auto state = weak.lock()) {
            std::lock_guard lock(state->mutex);
            state->subscribers.erase(id);
        }
    });
}

void ChangeSubject::send() {
    std::vector<std::function<void()>> subscribers;
    {
        std::lock_guard lock(state_->mutex);
        for (auto& [id, subscriber] : state_->subscribers) subscribers.push_back(subscriber);
    }
    // These run outside the lock, so a subscriber may subscribe or cancel without deadlock; one
    // cancelled during this send is still called this time.
    for (auto& subscriber : subscribers) subscriber();
}

}  // namespace dorvane
