#pragma once
// Serves the configuration of the focus widgets: offers the user's focus tags
// from the intent tag list (default tags included), the all-tags option and the
// week and month chart options, names the defaults the system fills in when a
// widget is placed, and answers a handled intent with the activity that opens
// the matching screen of the phone application. Writes nothing. No state: one
// per intent; any thread. The widget extension calls the statics directly. Also
// built into the watch deliverables, where the tag list is never written.
#include <optional>
#include <vector>

#include "core/Intents/IntentHandling.hpp"

namespace dorvane {

class ViewFocusWidgetIntentHandler : public ViewFocusWidgetIntentHandling,
                                     public FocusTimeOfDaysConfigurationIntentHandling,
                                     public FocusSummaryConfigurationIntentHandling {
public:
    // The tag options of the stored intent tag list (never the total); none when no
    // list is stored.
    static std::optional<std::vector<FocusWidgetTag>> defaultTags();

    // ViewFocusWidgetIntent: the tag options, none without a stored list; the default
    // is defaultTags().
    OptionsCollection<FocusWidgetTag> provideTagsOptionsCollection(const ViewFocusWidgetIntent& intent) override;
    std::optional<std::vector<FocusWidgetTag>> defaultTags(const ViewFocusWidgetIntent& intent);

    // FocusTimeOfDaysConfigurationIntent: main tags as the tags above; chart tags the
    // total and then each tag, each as its week then its month option (an empty
    // collection without a stored list); the chart default is the total's week and
    // month options.
    OptionsCollection<FocusWidgetTag> provideMainTagsOptionsCollection(
        const FocusTimeOfDaysConfigurationIntent& intent) override;
    std::optional<std::vector<FocusWidgetTag>> defaultMainTags(const FocusTimeOfDaysConfigurationIntent& intent);
    OptionsCollection<FocusWidgetTagWithDateRange> provideChartTagsOptionsCollection(
        const FocusTimeOfDaysConfigurationIntent& intent) override;
    std::optional<std::vector<FocusWidgetTagWithDateRange>> defaultChartTags(
        const FocusTimeOfDaysConfigurationIntent& intent);

    // continueInApp with ".viewFocusWeeklyDataType" and "tagId" of the first chart tag.
    FocusTimeOfDaysConfigurationIntentResponse handle(const FocusTimeOfDaysConfigurationIntent& intent);
    // continueInApp with ".todayFocus".
    FocusSummaryConfigurationIntentResponse handle(const FocusSummaryConfigurationIntent& intent);
};

}  // namespace dorvane
