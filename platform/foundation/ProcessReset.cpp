#include "platform/foundation/ProcessReset.hpp"

#include <mutex>
#include <vector>

namespace platform {
namespace {
std::mutex resetsMutex;
// Never destroyed: objects may add their reset while the process ends.
std::vector<std::function<void()>>& resets() {
    static auto* list = new std::vector<std::function<void()>>;
    return *list;
}
}  // namespace

void ProcessReset::add(std::function<void()> reset) {
    std::lock_guard lock(resetsMutex);
    resets().push_back(std::move(reset));
}

void ProcessReset::resetAll() {
    // A copy: a reset may make an object that adds its own reset.
    std::vector<std::function<void()>> all;
    {
        std::lock_guard lock(resetsMutex);
        all = resets();
    }
    for (auto reset = all.rbegin(); reset != all.rend(); ++reset) (*reset)();
}

}  // namespace platform
