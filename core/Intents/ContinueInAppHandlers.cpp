#include "core/Intents/ContinueInAppHandlers.hpp"

#include "core/Intents/ContinueInApp.hpp"
#include "core/Intents/UserActivityTypes.hpp"

namespace dorvane {

StopFocusingIntentResponse StopFocusingInetntHandler::handle(const StopFocusingIntent&) {
    return continueInApp<StopFocusingIntentResponse>(NSUserActivity::stopFocusingType());
}

OpenFlipClockIntentResponse OpenFlipClockIntentHandler::handle(const OpenFlipClockIntent&) {
    return continueInApp<OpenFlipClockIntentResponse>(NSUserActivity::openFlipClockType());
}

OpenDorvaneIntentResponse IntentsDonaterHandler::handle(const OpenDorvaneIntent&) {
    return continueInApp<OpenDorvaneIntentResponse>(NSUserActivity::openDorvane());
}

FocusSummaryExtraLargeConfigurationIntentResponse IntentsDonaterHandler::handle(
    const FocusSummaryExtraLargeConfigurationIntent& intent) {
    // Passed as it is, 0 included.
    platform::PlistDictionary info{{"dateRange", static_cast<long long>(rawValue(intent.dateRange()))}};
    return continueInApp<FocusSummaryExtraLargeConfigurationIntentResponse>(NSUserActivity::viewFocusReportType(),
                                                                            info);
}

QuellaneConfigurationIntentResponse QuellaneInetntHandler::handle(const QuellaneConfigurationIntent&) {
    return continueInApp<QuellaneConfigurationIntentResponse>(NSUserActivity::quellane());
}

}  // namespace dorvane
