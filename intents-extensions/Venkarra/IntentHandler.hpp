#pragma once
// Venkarra, the phone's Siri intents extension: its principal class hands each
// intent to a new handler of the shared intents code. An intent it does not route
// stops the process ("Unhandled intent type: " and the intent's description).
// Any thread.
#include <memory>
#include <vector>

#include "platform/intents/INExtension.hpp"
#include "platform/intents/IntentRouting.hpp"

namespace dorvane::venkarra {

class IntentHandler : public platform::INExtension {
public:
    IntentHandler() = default;
    std::shared_ptr<platform::INHandler> handler(const platform::INIntent& intent) const override;

    // The routing list, in order.
    static const std::vector<platform::IntentRoute>& routes();
};

}  // namespace dorvane::venkarra
