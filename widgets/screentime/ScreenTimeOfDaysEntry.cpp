#include "widgets/screentime/ScreenTimeOfDaysEntry.hpp"

#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"
#include "shared/WidgetDatabase.hpp"

namespace dorvane {

namespace {

std::vector<ScreenTimeToday> daysUpTo(platform::Date date, DateRange dateRange) {
    auto record =
        dateRange == DateRange::monthly ? WidgetDatabase::screenTimeThisMonth() : WidgetDatabase::screenTimeThisWeek();
    std::vector<ScreenTimeToday> days;
    if (!record) return days;
    for (const auto& day : record->screenTimeOfDays())
        if (!(day.startOfDay > date)) days.push_back(day);
    return days;
}

ScreenTimeOfDaysEntrySingleData singleData(platform::Date date,
                                           const std::optional<ScreenTimeWidgetDataTypeWithDateRange>& chartItem,
                                           WidgetTheme theme) {
    if (!chartItem)
        return ScreenTimeOfDaysEntrySingleData(date, ViewScreenTimeWidgetIntentHandler::defaultSingleItem(),
                                               DateRange::weekly, theme);
    return ScreenTimeOfDaysEntrySingleData(date, chartItem->dataType(), chartItem->dateRange(), theme);
}

// The chart item of a slot: the first item, and the second when there is one, else
// the first again; none without items.
std::optional<ScreenTimeWidgetDataTypeWithDateRange> chartItem(const ScreenTimeOfDaysConfigurationIntent& intent,
                                                               std::size_t slot) {
    const auto items = intent.chartItems();
    if (!items || items->empty()) return std::nullopt;
    return slot < items->size() ? (*items)[slot] : items->front();
}

}  // namespace

ScreenTimeOfDaysEntrySingleData::ScreenTimeOfDaysEntrySingleData(platform::Date date, ScreenTimeWidgetDataType item,
                                                                 DateRange dateRange, WidgetTheme theme)
    : date(date),
      configurationTheme(theme),
      item(std::move(item)),
      dateRange(dateRange),
      widgetEnvironment(WidgetEnvironmentValues::default_()) {
    if (this->item.identifier())
        if (auto kind = ScreenTimeDataType::fromIdentifier(*this->item.identifier())) screenTimeType = *kind;
    screenTimeOfDays = daysUpTo(date, dateRange);
}

ScreenTimeValue ScreenTimeOfDaysEntrySingleData::averageValue(ScreenTimeDataType type) const {
    return dorvane::averageValue(screenTimeOfDays, type);
}

std::optional<ScreenTimeValue> ScreenTimeOfDaysEntrySingleData::totalValue(ScreenTimeDataType type) const {
    return dorvane::totalValue(screenTimeOfDays, type);
}

std::optional<std::pair<ScreenTimeValue, ScreenTimeValue>> ScreenTimeOfDaysEntrySingleData::valueRange(
    ScreenTimeDataType type) const {
    return dorvane::valueRange(screenTimeOfDays, type);
}

ScreenTimeOfDaysEntry::ScreenTimeOfDaysEntry(platform::Date date,
                                             const ScreenTimeOfDaysConfigurationIntent& configuration)
    : date(date),
      screenTimeEntry(ScreenTimeEntry::make(date, configuration)),
      weeklyEntry(singleData(date, chartItem(configuration, 0), configuration.theme())),
      monthlyEntry(singleData(date, chartItem(configuration, 1), configuration.theme())),
      widgetEnvironment(WidgetEnvironmentValues::default_()) {}

ScreenTimeOfDaysEntry ScreenTimeOfDaysEntry::withEnvironment(const WidgetEnvironmentValues& environment) const {
    ScreenTimeOfDaysEntry copy = *this;
    copy.widgetEnvironment = environment;
    copy.screenTimeEntry.widgetEnvironment = environment;
    copy.weeklyEntry.widgetEnvironment = environment;
    copy.monthlyEntry.widgetEnvironment = environment;
    return copy;
}

}  // namespace dorvane
