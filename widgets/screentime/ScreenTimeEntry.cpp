#include "widgets/screentime/ScreenTimeEntry.hpp"

#include <algorithm>
#include <mutex>

#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "shared/WidgetDatabase.hpp"
#include "widgets/shell/DecorativeViews.hpp"

namespace dorvane {

namespace {

std::optional<double> durationOf(const std::optional<platform::DateInterval>& interval) {
    if (!interval) return std::nullopt;
    return interval->duration();
}

}  // namespace

ScreenTimeEntry::ScreenTimeEntry(platform::Date date, std::optional<std::vector<ScreenTimeDataType>> mainItems,
                                 WidgetTheme theme)
    : date(date),
      data(WidgetDatabase::screenTimeToday()),
      mainItems(std::move(mainItems)),
      configurationTheme(theme),
      widgetEnvironment(WidgetEnvironmentValues::default_()) {
    if (this->mainItems) autoFillingItems = *this->mainItems;
    for (const auto& kind : ScreenTimeDataType::defaultDataTypes()) {
        const bool chosen = this->mainItems &&
                            std::find(this->mainItems->begin(), this->mainItems->end(), kind) != this->mainItems->end();
        if (!chosen) autoFillingItems.push_back(kind);
    }
}

std::optional<std::vector<ScreenTimeDataType>> ScreenTimeEntry::kinds(
    const std::optional<std::vector<ScreenTimeWidgetDataType>>& items) {
    if (!items) return std::nullopt;
    std::vector<ScreenTimeDataType> kinds;
    for (const auto& item : *items) {
        if (!item.identifier()) continue;
        if (auto kind = ScreenTimeDataType::fromIdentifier(*item.identifier())) kinds.push_back(*kind);
    }
    return kinds;
}

ScreenTimeEntry ScreenTimeEntry::make(platform::Date date, const ViewScreenTimeLargerWidgetIntent& configuration) {
    return ScreenTimeEntry(date, kinds(configuration.mainItems()), configuration.theme());
}

ScreenTimeEntry ScreenTimeEntry::make(platform::Date date, const ScreenTimeOfDaysConfigurationIntent& configuration) {
    return ScreenTimeEntry(date, kinds(configuration.mainItems()), configuration.theme());
}

const ScreenTimeEntry& ScreenTimeEntry::placeholder() {
    static const ScreenTimeEntry entry = [] {
        ViewScreenTimeLargerWidgetIntent intent;
        ViewScreenTimeWidgetIntentHandler handler;
        intent.setMainItems(handler.defaultMainItems(intent));
        return make(platform::Date::now(), intent);
    }();
    return entry;
}

DataValue ScreenTimeEntry::value(ScreenTimeDataType type) const {
    const auto& r = data;
    switch (type) {
        case ScreenTimeDataType::screenTime:
            return DataValue::timeInterval(r ? r->screenTime : std::nullopt);
        case ScreenTimeDataType::pickups:
            return DataValue::times(r ? r->pickupTimes : std::nullopt);
        case ScreenTimeDataType::checkingEvery:
            return DataValue::timeInterval(r ? r->checkingEvery : std::nullopt);
        case ScreenTimeDataType::walkingLife:
            return DataValue::timeInterval(r ? r->walkingLife : std::nullopt);
        case ScreenTimeDataType::indoorLife:
            if (!r || !r->screenTime || !r->walkingLife) return DataValue::timeInterval(std::nullopt);
            return DataValue::timeInterval(*r->screenTime - *r->walkingLife);
        case ScreenTimeDataType::bestBreak:
            return DataValue::timeInterval(r ? durationOf(r->bestBreak) : std::nullopt);
        case ScreenTimeDataType::continuouslyUsage:
            return DataValue::timeInterval(r ? durationOf(r->continuouslyUsage) : std::nullopt);
        case ScreenTimeDataType::lastPickup:
            return DataValue::date(r ? r->lastPickupDate : std::nullopt);
        case ScreenTimeDataType::firstPickup:
            return DataValue::date(r ? r->firstPickupDate : std::nullopt);
        case ScreenTimeDataType::sleepTime:
            return DataValue::timeInterval(r ? r->sleepTime : std::nullopt);
    }
    return DataValue::timeInterval(std::nullopt);
}

ColorTheme ScreenTimeEntry::iconColorTheme() const {
    if (widgetEnvironment.isStandBy) return ColorTheme::dark;
    switch (configurationTheme) {
        case WidgetTheme::light:
            return ColorTheme::light;
        case WidgetTheme::dark:
            return ColorTheme::dark;
        default:
            return ColorTheme::system;
    }
}

WidgetTheme ScreenTimeEntry::cellTheme() const {
    return widgetEnvironment.isStandBy ? WidgetTheme::dark : configurationTheme;
}

std::optional<platform::Image> ScreenTimeEntry::icon(ScreenTimeDataType type) const {
    return type.icon(iconColorTheme());
}

std::optional<DataValue> ScreenTimeEntry::goal(ScreenTimeDataType type) const {
    if (type == ScreenTimeDataType::screenTime) return DataValue::timeInterval(Settings::defaultScreenTimeGoal());
    if (type == ScreenTimeDataType::pickups) return DataValue::times(Settings::defaultPickupGoal());
    return std::nullopt;
}

std::optional<ProgressTintColors> ScreenTimeEntry::tints() const {
    if (!widgetEnvironment.isStandBy) return std::nullopt;
    return ProgressTintColors{WidgetColors::widgetOrange(), WidgetColors::widgetOrange()};
}

DataEntryView ScreenTimeEntry::dataCell(ScreenTimeDataType type, DataEntryView::Direction direction) const {
    return DataEntryView(icon(type), type.title(), value(type), direction, cellTheme());
}

}  // namespace dorvane
