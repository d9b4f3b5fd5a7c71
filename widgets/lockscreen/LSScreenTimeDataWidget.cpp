#include "widgets/lockscreen/LSScreenTimeDataWidget.hpp"

#include "shared/WidgetDatabase.hpp"
#include "widgets/lockscreen/LockScreenSupport.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

namespace ui = platform::ui;
using DataEntry = LSScreenTimeDataWidget::Entry;

std::optional<double> value(const ScreenTimeToday& today, ScreenTimeDataType dataType) {
    switch (dataType) {
        case ScreenTimeDataType::screenTime:
            return today.screenTime;
        case ScreenTimeDataType::pickups:
            if (!today.pickupTimes) return std::nullopt;
            return static_cast<double>(*today.pickupTimes);
        case ScreenTimeDataType::checkingEvery:
            return today.checkingEvery;
        case ScreenTimeDataType::walkingLife:
            return today.walkingLife;
        case ScreenTimeDataType::indoorLife:
            if (!today.screenTime || !today.walkingLife) return std::nullopt;
            return *today.screenTime - *today.walkingLife;
        case ScreenTimeDataType::bestBreak:
            if (!today.bestBreak) return std::nullopt;
            return today.bestBreak->duration();
        case ScreenTimeDataType::continuouslyUsage:
            if (!today.continuouslyUsage) return std::nullopt;
            return today.continuouslyUsage->duration();
        case ScreenTimeDataType::lastPickup:
        case ScreenTimeDataType::firstPickup:
            return std::nullopt;
        case ScreenTimeDataType::sleepTime:
            return today.sleepTime;
    }
    return std::nullopt;
}

DataEntry DataEntry::make(platform::Date date, const LSScreenTimeDataConfigurationIntent& configuration) {
    DataEntry entry;
    entry.date = date;
    if (auto option = configuration.dataType(); option && option->identifier())
        if (auto type = ScreenTimeDataType::fromIdentifier(*option->identifier())) entry.dataType = *type;
    entry.screenTimeGoal = WidgetDatabase::screenTimeGoal();
    entry.pickupsGoal = WidgetDatabase::pickupsGoal();
    entry.sleepTimeGoal = WidgetDatabase::sleepTimeGoal();
    entry.screenTimeToday = WidgetDatabase::screenTimeToday();
    if (auto week = WidgetDatabase::screenTimeThisWeek()) entry.screenTimeThisWeek = week->screenTimeOfDays();
    return entry;
}

DataEntry LSScreenTimeDataWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return DataEntry::make(platform::Date::now(), LSScreenTimeDataConfigurationIntent());
}

void LSScreenTimeDataWidget::Provider::getSnapshot(const LSScreenTimeDataConfigurationIntent& configuration,
                                                   const platform::TimelineProviderContext&,
                                                   std::function<void(DataEntry)> completion) const {
    completion(DataEntry::make(platform::Date::now(), configuration));
}

void LSScreenTimeDataWidget::Provider::getTimeline(const LSScreenTimeDataConfigurationIntent& configuration,
                                                   const platform::TimelineProviderContext&,
                                                   std::function<void(platform::Timeline<DataEntry>)> completion) const {
    platform::Timeline<DataEntry> timeline;
    timeline.entries.push_back(DataEntry::make(platform::Date::now(), configuration));
    timeline.entries.push_back(DataEntry::make(platform::Date::now() + 900, configuration));
    timeline.policy = platform::TimelineReloadPolicy::atEnd();
    completion(timeline);
}

platform::WidgetConfiguration LSScreenTimeDataWidget::body() const {
    return platform::IntentConfiguration(
               kind, "LSScreenTimeDataConfigurationIntent", [] { return LSScreenTimeDataConfigurationIntent(); },
               std::make_shared<const Provider>(),
               [](const DataEntry& entry) {
                   return lockscreen::content(ui::Component("LSScreenTimeDataWidget.EntryView", EntryView{entry},
                                                            {{"dataType", entry.dataType.identifier()}}));
               })
        .configurationDisplayName("ScreenTimeWidget.Name")
        .description("ScreenTimeWidget.Description")
        .supportedFamilies(accessoryFamilies());
}

}  // namespace dorvane
