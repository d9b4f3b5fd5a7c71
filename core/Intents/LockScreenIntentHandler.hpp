#pragma once
// Serves the configuration of three lock-screen widgets: the one screen-time
// figure to show, the focus tag whose progress to show, and today's focus of all
// tags or one. Tags come from the widget tag list (not the intent tag list), read
// anew on each call, with the default tags left out. Has no handle operation and
// writes nothing. No state: one per intent; any thread. The two statics are made
// once per process on first use.
#include <optional>
#include <vector>

#include "core/Intents/IntentHandling.hpp"

namespace dorvane {

class LockScreenIntentHandler : public LSFocusSummaryConfigurationIntentHandling,
                                public LSFocusSpecificTagConfigurationIntentHandling,
                                public LSScreenTimeDataConfigurationIntentHandling {
public:
    // Every screen-time figure but the last and the first pickup, "sleepTime" on every device.
    static const std::vector<LSScreenTimeDataType>& dataTypes();
    // Identifier "LockScreen.AllFocusSummary" (no tag id), display the text of "Focus.Tag.All".
    static const LSFocusTag& defaultAllFocusSummaryTag();

    OptionsCollection<LSScreenTimeDataType> provideDataTypeOptionsCollection(
        const LSScreenTimeDataConfigurationIntent& intent) override;
    // The "screenTime" option.
    std::optional<LSScreenTimeDataType> defaultDataType(const LSScreenTimeDataConfigurationIntent& intent);

    // The non-default tags; the default is the first of them, else the first stored
    // (default) tag, else none.
    OptionsCollection<LSFocusTag> provideTagOptionsCollection(
        const LSFocusSpecificTagConfigurationIntent& intent) override;
    std::optional<LSFocusTag> defaultTag(const LSFocusSpecificTagConfigurationIntent& intent);

    // The all-focus option, then the non-default tags; the default is the all-focus option.
    OptionsCollection<LSFocusTag> provideTagOptionsCollection(const LSFocusSummaryConfigurationIntent& intent) override;
    std::optional<LSFocusTag> defaultTag(const LSFocusSummaryConfigurationIntent& intent);
};

}  // namespace dorvane
