#include "platform/intents/IntentRouting.hpp"

namespace platform {

std::shared_ptr<INHandler> route(const std::vector<IntentRoute>& routes, const INIntent& intent) {
    for (const auto& r : routes)
        if (r.matches(intent)) return r.makeHandler();
    return nullptr;
}

}  // namespace platform
