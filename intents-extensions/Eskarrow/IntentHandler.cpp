#include "intents-extensions/Eskarrow/IntentHandler.hpp"

#include "core/Intents/Intents.hpp"
#include "core/Intents/StartToFocusIntentHandler.hpp"
#include "core/Intents/ViewFocusWidgetIntentHandler.hpp"
#include "platform/foundation/FatalError.hpp"

namespace dorvane::eskarrow {

using platform::IntentRoute;

const std::vector<IntentRoute>& IntentHandler::routes() {
    static const std::vector<IntentRoute> list{
        IntentRoute::of<ScreenTimeOfDaysConfigurationIntent, ViewFocusWidgetIntentHandler>(),
        IntentRoute::of<StartToFocusIntent, StartToFocusIntentHandler>(),
    };
    return list;
}

std::shared_ptr<platform::INHandler> IntentHandler::handler(const platform::INIntent& intent) const {
    if (auto handler = platform::route(routes(), intent)) return handler;
    platform::fatalError("", "IntentHandler", 22);
}

}  // namespace dorvane::eskarrow
