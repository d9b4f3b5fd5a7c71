#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"

#include "core/Intents/ContinueInApp.hpp"
#include "core/Intents/UserActivityTypes.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/SystemInfo.hpp"

namespace dorvane {

namespace {
std::vector<ScreenTimeWidgetDataType> itemsOf(const std::vector<ScreenTimeDataType>& kinds) {
    std::vector<ScreenTimeWidgetDataType> items;
    for (const auto& kind : kinds) items.push_back(ViewScreenTimeWidgetIntentHandler::getItem(kind));
    return items;
}
}  // namespace

ScreenTimeWidgetDataType ViewScreenTimeWidgetIntentHandler::getItem(const ScreenTimeDataType& kind) {
    return ScreenTimeWidgetDataType(kind.identifier(), kind.title().value_or("-"));
}

ScreenTimeWidgetDataType convertToWidgetDataType(const ScreenTimeDataType& kind) {
    return ViewScreenTimeWidgetIntentHandler::getItem(kind);
}

std::optional<ScreenTimeDataType> ViewScreenTimeWidgetIntentHandler::dataType(const ScreenTimeWidgetDataType& item) {
    std::string identifier = item.identifier().value_or("");
    for (const auto& kind : ScreenTimeDataType::allCases())
        if (kind.identifier() == identifier) return kind;
    return std::nullopt;
}

ScreenTimeWidgetDataType ScreenTimeWidgetDataTypeWithDateRange::dataType() const {
    if (!platform::SystemInfo::isAtLeast(14)) return ScreenTimeWidgetDataType(identifier(), displayString());
    return ScreenTimeWidgetDataType(dataID(), dataName().value_or(displayString()));
}

const std::vector<ScreenTimeWidgetDataType>& ViewScreenTimeWidgetIntentHandler::allItems() {
    // The items hold the device's kinds and the texts of the system and language
    // they were made under: made again after a process reset.
    static auto* items = new platform::PerProcess<std::vector<ScreenTimeWidgetDataType>>(
        [] { return itemsOf(ScreenTimeDataType::defaultDataTypes()); });
    return items->get();
}

const ScreenTimeWidgetDataType& ViewScreenTimeWidgetIntentHandler::defaultSingleItem() {
    static auto* item =
        new platform::PerProcess<ScreenTimeWidgetDataType>([] { return getItem(ScreenTimeDataType::screenTime); });
    return item->get();
}

const ScreenTimeWidgetDataType& ViewScreenTimeWidgetIntentHandler::defaultPickupsItem() {
    static auto* item =
        new platform::PerProcess<ScreenTimeWidgetDataType>([] { return getItem(ScreenTimeDataType::pickups); });
    return item->get();
}

const std::vector<ScreenTimeWidgetDataType>& ViewScreenTimeWidgetIntentHandler::mainItems() {
    static auto* items = new platform::PerProcess<std::vector<ScreenTimeWidgetDataType>>(
        [] { return itemsOf({ScreenTimeDataType::screenTime, ScreenTimeDataType::pickups}); });
    return items->get();
}

const std::vector<ScreenTimeWidgetDataType>& ViewScreenTimeWidgetIntentHandler::displayItems() {
    static auto* items = new platform::PerProcess<std::vector<ScreenTimeWidgetDataType>>([] {
        std::vector<ScreenTimeDataType> kinds;
        for (const auto& kind : ScreenTimeDataType::allCases())
            if (kind.rawValue() >= 2) kinds.push_back(kind);
        return itemsOf(kinds);
    });
    return items->get();
}

OptionsCollection<ScreenTimeWidgetDataType> ViewScreenTimeWidgetIntentHandler::provideMainItemsOptionsCollection(
    const ScreenTimeOfDaysConfigurationIntent&) {
    return platform::INObjectCollection<ScreenTimeWidgetDataType>(allItems());
}

std::vector<ScreenTimeWidgetDataType> ViewScreenTimeWidgetIntentHandler::defaultMainItems(
    const ScreenTimeOfDaysConfigurationIntent&) {
    return mainItems();
}

OptionsCollection<ScreenTimeWidgetDataTypeWithDateRange>
ViewScreenTimeWidgetIntentHandler::provideChartItemsOptionsCollection(const ScreenTimeOfDaysConfigurationIntent&) {
    std::vector<ScreenTimeWidgetDataTypeWithDateRange> chartItems;
    for (const auto& item : allItems()) {
        chartItems.push_back(item.withDateRange(DateRange::weekly));
        chartItems.push_back(item.withDateRange(DateRange::monthly));
    }
    return platform::INObjectCollection<ScreenTimeWidgetDataTypeWithDateRange>(std::move(chartItems));
}

std::vector<ScreenTimeWidgetDataTypeWithDateRange> ViewScreenTimeWidgetIntentHandler::defaultChartItems(
    const ScreenTimeOfDaysConfigurationIntent&) {
    return {defaultSingleItem().withDateRange(DateRange::weekly),
            defaultPickupsItem().withDateRange(DateRange::weekly)};
}

OptionsCollection<ScreenTimeWidgetDataType> ViewScreenTimeWidgetIntentHandler::provideMainItemsOptionsCollection(
    const ViewScreenTimeLargerWidgetIntent&) {
    return platform::INObjectCollection<ScreenTimeWidgetDataType>(allItems());
}

std::vector<ScreenTimeWidgetDataType> ViewScreenTimeWidgetIntentHandler::defaultMainItems(
    const ViewScreenTimeLargerWidgetIntent&) {
    return mainItems();
}

std::vector<ScreenTimeWidgetDataType> ViewScreenTimeWidgetIntentHandler::defaultDisplayItems(
    const ViewScreenTimeLargerWidgetIntent&) {
    return displayItems();
}

OptionsCollection<ScreenTimeWidgetDataType> ViewScreenTimeWidgetIntentHandler::provideDisplayItemsOptionsCollection(
    const ViewScreenTimeLargerWidgetIntent&) {
    return platform::INObjectCollection<ScreenTimeWidgetDataType>(allItems());
}

ScreenTimeOfDaysConfigurationIntentResponse ViewScreenTimeWidgetIntentHandler::handle(
    const ScreenTimeOfDaysConfigurationIntent& intent) {
    platform::PlistDictionary info;
    // Only the first chart item counts, turned back into its figure; its range is not passed on.
    if (auto chartItems = intent.chartItems(); chartItems && !chartItems->empty())
        if (auto kind = dataType(chartItems->front().dataType()))
            info["dataType"] = static_cast<long long>(kind->rawValue());
    return continueInApp<ScreenTimeOfDaysConfigurationIntentResponse>(NSUserActivity::viewScreenTimeWeeklyDataType(),
                                                                      info);
}

ViewScreenTimeLargerWidgetIntentResponse ViewScreenTimeWidgetIntentHandler::handle(
    const ViewScreenTimeLargerWidgetIntent&) {
    return continueInApp<ViewScreenTimeLargerWidgetIntentResponse>(NSUserActivity::viewScreenTimeType());
}

}  // namespace dorvane
