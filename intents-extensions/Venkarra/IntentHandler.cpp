#include "intents-extensions/Venkarra/IntentHandler.hpp"

#include "core/Intents/AddFocusRecordIntentHandler.hpp"
#include "core/Intents/ContinueInAppHandlers.hpp"
#include "core/Intents/Intents.hpp"
#include "core/Intents/StartToFocusIntentHandler.hpp"
#include "platform/foundation/FatalError.hpp"

namespace dorvane::venkarra {

using platform::IntentRoute;

const std::vector<IntentRoute>& IntentHandler::routes() {
    static const std::vector<IntentRoute> list{
        IntentRoute::of<StartToFocusIntent, StartToFocusIntentHandler>(),
        IntentRoute::of<StopFocusingIntent, StopFocusingInetntHandler>(),
        IntentRoute::of<AddFocusRecordIntent, AddFocusRecordIntentHandler>(),
        IntentRoute::of<OpenFlipClockIntent, OpenFlipClockIntentHandler>(),
        IntentRoute::of<OpenDorvaneIntent, IntentsDonaterHandler>(),
    };
    return list;
}

std::shared_ptr<platform::INHandler> IntentHandler::handler(const platform::INIntent& intent) const {
    if (auto handler = platform::route(routes(), intent)) return handler;
    // The place the stop reports is the principal class's, as the system shows it.
    platform::fatalError("Unhandled intent type: " + intent.description(), "IntentHandler", 27);
}

}  // namespace dorvane::venkarra
