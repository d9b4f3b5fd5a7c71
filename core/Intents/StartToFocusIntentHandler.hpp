#pragma once
// Answers a request to start a focus: offers the user's tags, takes every
// parameter as given without asking for more, and hands the request to the phone
// application as a ".startToFocus" activity carrying the chosen parameters. Starts
// nothing and writes nothing. No state: the extension makes one per intent; any
// thread. Also built into the watch deliverables, where the tag list is never
// written (so no options) and the duration always travels.
#include <optional>
#include <vector>

#include "core/Intents/IntentHandling.hpp"

namespace dorvane {

class StartToFocusIntentHandler : public StartToFocusIntentHandling {
public:
    OptionsCollection<IntentTag> provideTagOptionsCollection(const StartToFocusIntent& intent) override;
    // The older array form of the options.
    std::optional<std::vector<IntentTag>> provideTagOptions(const StartToFocusIntent& intent);

    IntentTagResolutionResult resolveTag(const StartToFocusIntent& intent) override;
    IntentFocusTypeResolutionResult resolveFocusType(const StartToFocusIntent& intent) override;
    IntentFocusModeResolutionResult resolveFocusMode(const StartToFocusIntent& intent) override;
    platform::INTimeIntervalResolutionResult resolveDuration(const StartToFocusIntent& intent) override;
    IntentWhiteNoiseResolutionResult resolveWhiteNoise(const StartToFocusIntent& intent) override;

    // continueInApp with the ".startToFocus" activity.
    StartToFocusIntentResponse handle(const StartToFocusIntent& intent) override;
};

}  // namespace dorvane
