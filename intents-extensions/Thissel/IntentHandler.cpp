#include "intents-extensions/Thissel/IntentHandler.hpp"

#include "core/Intents/ContinueInAppHandlers.hpp"
#include "core/Intents/Intents.hpp"
#include "core/Intents/LockScreenIntentHandler.hpp"
#include "core/Intents/ViewFocusWidgetIntentHandler.hpp"
#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"
#include "platform/foundation/FatalError.hpp"

namespace dorvane::thissel {

using platform::IntentRoute;

const std::vector<IntentRoute>& IntentHandler::routes() {
    static const std::vector<IntentRoute> list{
        IntentRoute::of<QuellaneConfigurationIntent, QuellaneInetntHandler>(),
        IntentRoute::of<ViewFocusWidgetIntent, ViewFocusWidgetIntentHandler>(),
        IntentRoute::of<FocusTimeOfDaysConfigurationIntent, ViewFocusWidgetIntentHandler>(),
        IntentRoute::of<FocusSummaryConfigurationIntent, ViewFocusWidgetIntentHandler>(),
        IntentRoute::of<FocusSummaryExtraLargeConfigurationIntent, IntentsDonaterHandler>(),
        IntentRoute::of<ScreenTimeOfDaysConfigurationIntent, ViewScreenTimeWidgetIntentHandler>(),
        IntentRoute::of<ViewScreenTimeLargerWidgetIntent, ViewScreenTimeWidgetIntentHandler>(),
        IntentRoute::of<LSScreenTimeDataConfigurationIntent, LockScreenIntentHandler>(),
        IntentRoute::of<LSFocusSpecificTagConfigurationIntent, LockScreenIntentHandler>(),
        IntentRoute::of<LSFocusSummaryConfigurationIntent, LockScreenIntentHandler>(),
    };
    return list;
}

std::shared_ptr<platform::INHandler> IntentHandler::handler(const platform::INIntent& intent) const {
    if (auto handler = platform::route(routes(), intent)) return handler;
    platform::fatalError("", "IntentHandler", 37);
}

}  // namespace dorvane::thissel
