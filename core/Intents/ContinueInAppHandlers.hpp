#pragma once
// The handlers of the intents that need no resolution and no options: stop the
// running focus, open the flip clock, open the application, show the focus report
// of a period, show the blocking-schedule screen. Each only hands the request to
// the phone application with its fixed activity type. No state: one per intent;
// any thread. Two class names read "Inetnt": they are registered so.
#include "core/Intents/IntentHandling.hpp"

namespace dorvane {

// ".stopFocusing".
class StopFocusingInetntHandler : public StopFocusingIntentHandling {
public:
    StopFocusingIntentResponse handle(const StopFocusingIntent& intent) override;
};

// ".openFlipClock".
class OpenFlipClockIntentHandler : public OpenFlipClockIntentHandling {
public:
    OpenFlipClockIntentResponse handle(const OpenFlipClockIntent& intent) override;
};

// ".open" for the application; ".viewFocusReportType" with "dateRange" for the
// extra-large focus summary. Donates nothing, whatever its name says.
class IntentsDonaterHandler : public FocusSummaryExtraLargeConfigurationIntentHandling,
                              public OpenDorvaneIntentHandling {
public:
    OpenDorvaneIntentResponse handle(const OpenDorvaneIntent& intent) override;
    FocusSummaryExtraLargeConfigurationIntentResponse handle(const FocusSummaryExtraLargeConfigurationIntent& intent);
};

// ".quellane".
class QuellaneInetntHandler : public QuellaneConfigurationIntentHandling {
public:
    QuellaneConfigurationIntentResponse handle(const QuellaneConfigurationIntent& intent);
};

}  // namespace dorvane
