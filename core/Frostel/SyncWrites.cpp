#include "core/Frostel/SyncWrites.hpp"

#include <map>
#include <mutex>
#include <vector>

#include "core/Modules/Logger/Log.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace dorvane::SyncWrites {
namespace {

using Listener = std::function<void(const std::string&)>;

struct State {
    std::mutex mutex;
    std::vector<std::string> failures;  // in the order noted
    std::map<std::uint64_t, Listener> listeners;
    std::uint64_t nextListener = 0;
    platform::RepeatedErrorLog log{[](const std::string& message) { dorvane::log().error("☁️ " + message); }};
};

State& state() {
    static State* shared = [] {
        auto* made = new State();  // never released: completions may outlive main()
        platform::ProcessReset::add([made] {
            std::lock_guard lock(made->mutex);
            made->failures.clear();
            made->log.ended();
        });
        return made;
    }();
    return *shared;
}

std::string message(const std::string& failure) {
    return "Could not write " + failure;
}

}  // namespace

void noteFailure(const std::string& failure) {
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(state().mutex);
        state().failures.push_back(failure);
        for (const auto& [id, listener] : state().listeners) listeners.push_back(listener);
    }
    state().log.error(message(failure), failure);
    for (const auto& listener : listeners) listener(message(failure));
}

std::uint64_t failureCount() {
    std::lock_guard lock(state().mutex);
    return state().failures.size();
}

std::optional<std::string> firstFailureAfter(std::uint64_t count) {
    std::lock_guard lock(state().mutex);
    if (count >= state().failures.size()) return std::nullopt;
    return message(state().failures[count]);
}

std::shared_ptr<void> observeFailures(std::function<void(const std::string&)> listener) {
    std::uint64_t id;
    {
        std::lock_guard lock(state().mutex);
        id = state().nextListener++;
        state().listeners.emplace(id, std::move(listener));
    }
    return std::shared_ptr<void>(nullptr, [id](void*) {
        std::lock_guard lock(state().mutex);
        state().listeners.erase(id);
    });
}

platform::CKError errorAfter(std::uint64_t count) {
    // Cocoa's code for a file write that failed.
    return platform::CKError("NSCocoaErrorDomain", 512,
                             firstFailureAfter(count).value_or("Could not write the sync's state"));
}

bool setKey(const std::string& key, const platform::PropertyList& value) {
    auto defaults = platform::UserDefaults::standard();
    if (defaults->set(key, value)) return true;
    noteFailure(defaults->lastWriteFailure());
    return false;
}

bool removeKey(const std::string& key) {
    auto defaults = platform::UserDefaults::standard();
    if (defaults->removeObject(key)) return true;
    noteFailure(defaults->lastWriteFailure());
    return false;
}

}  // namespace dorvane::SyncWrites
