#pragma once
// Serves the configuration of the two screen-time widgets: offers the screen-time
// figures and their week and month chart items, names the defaults the system
// fills in when a widget is placed, and answers a handled intent with the activity
// that opens the matching screen of the phone application. Writes nothing and
// reads no stored data. No state: one per intent; any thread. The static lists
// are made once per process on first use (texts in the language of that moment);
// the widget extension reads them directly.
#include <optional>
#include <vector>

#include "core/Intents/IntentHandling.hpp"
#include "core/Statistics/ScreenTimeDataType.hpp"

namespace dorvane {

class ViewScreenTimeWidgetIntentHandler : public ScreenTimeOfDaysConfigurationIntentHandling,
                                          public ViewScreenTimeLargerWidgetIntentHandling {
public:
    // One item per kind of ScreenTimeDataType::defaultDataTypes() (no "sleepTime" on an iPad).
    static const std::vector<ScreenTimeWidgetDataType>& allItems();
    static const ScreenTimeWidgetDataType& defaultSingleItem();          // "screenTime"
    static const ScreenTimeWidgetDataType& defaultPickupsItem();         // "pickups"
    static const std::vector<ScreenTimeWidgetDataType>& mainItems();     // "screenTime", "pickups"
    static const std::vector<ScreenTimeWidgetDataType>& displayItems();  // raw values 2 … 9, on every device

    // The item of a kind: its identifier and title ("-" without a title).
    static ScreenTimeWidgetDataType getItem(const ScreenTimeDataType& kind);
    // The kind whose identifier equals the item's; none for a chart item's prefixed
    // identifier or an item without identifier.
    static std::optional<ScreenTimeDataType> dataType(const ScreenTimeWidgetDataType& item);

    // ScreenTimeOfDaysConfigurationIntent: main items all items, default mainItems();
    // chart items each item's week then month item, default the week items of screen
    // time and pickups.
    OptionsCollection<ScreenTimeWidgetDataType> provideMainItemsOptionsCollection(
        const ScreenTimeOfDaysConfigurationIntent& intent) override;
    std::vector<ScreenTimeWidgetDataType> defaultMainItems(const ScreenTimeOfDaysConfigurationIntent& intent);
    OptionsCollection<ScreenTimeWidgetDataTypeWithDateRange> provideChartItemsOptionsCollection(
        const ScreenTimeOfDaysConfigurationIntent& intent) override;
    std::vector<ScreenTimeWidgetDataTypeWithDateRange> defaultChartItems(
        const ScreenTimeOfDaysConfigurationIntent& intent);

    // ViewScreenTimeLargerWidgetIntent: main items as above.
    OptionsCollection<ScreenTimeWidgetDataType> provideMainItemsOptionsCollection(
        const ViewScreenTimeLargerWidgetIntent& intent) override;
    std::vector<ScreenTimeWidgetDataType> defaultMainItems(const ViewScreenTimeLargerWidgetIntent& intent);
    // Not part of any protocol: displayItems() and all items.
    std::vector<ScreenTimeWidgetDataType> defaultDisplayItems(const ViewScreenTimeLargerWidgetIntent& intent);
    OptionsCollection<ScreenTimeWidgetDataType> provideDisplayItemsOptionsCollection(
        const ViewScreenTimeLargerWidgetIntent& intent);

    // continueInApp with ".viewScreenWeeklyDataType" and "dataType" of the first chart item.
    ScreenTimeOfDaysConfigurationIntentResponse handle(const ScreenTimeOfDaysConfigurationIntent& intent);
    // continueInApp with ".viewScreenTime".
    ViewScreenTimeLargerWidgetIntentResponse handle(const ViewScreenTimeLargerWidgetIntent& intent);
};

// `ScreenTimeDataType.convertToWidgetDataType()`: the same as getItem.
ScreenTimeWidgetDataType convertToWidgetDataType(const ScreenTimeDataType& kind);

}  // namespace dorvane
