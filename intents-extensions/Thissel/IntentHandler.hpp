#pragma once
// Thissel, the phone's widget-configuration intents extension: its principal class
// hands each configuration intent to a new handler of the shared intents code.
// The focus-today widget's FocusSummaryConfigurationIntent goes to the focus-widget
// handler, which adopts its protocol (the routing list would otherwise stop the
// process for a widget the bundle offers). An intent it does not route stops the
// process, without a message. Any thread.
#include <memory>
#include <vector>

#include "platform/intents/INExtension.hpp"
#include "platform/intents/IntentRouting.hpp"

namespace dorvane::thissel {

class IntentHandler : public platform::INExtension {
public:
    IntentHandler() = default;
    std::shared_ptr<platform::INHandler> handler(const platform::INIntent& intent) const override;

    static const std::vector<platform::IntentRoute>& routes();
};

}  // namespace dorvane::thissel
