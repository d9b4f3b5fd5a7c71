#include "core/Intents/ViewFocusWidgetIntentHandler.hpp"

#include "core/Intents/ContinueInApp.hpp"
#include "core/Intents/UserActivityTypes.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "shared/Localization.hpp"
#include "shared/WidgetDatabase.hpp"

namespace dorvane {

namespace {

// The chart options' extra fields exist from system version 13; the watch builds
// always have them.
bool chartOptionsHaveFields() {
#ifdef DORVANE_WATCH
    return true;
#else
    return platform::SystemInfo::isAtLeast(13);
#endif
}

const char* identifierPrefix(DateRange dateRange) {
    switch (dateRange) {
        case DateRange::weekly:
            return "[W]";
        case DateRange::monthly:
            return "[M]";
        default:
            return "[U]";
    }
}

std::string displaySuffix(DateRange dateRange) {
    switch (dateRange) {
        case DateRange::weekly:
            return localized("WidgetDateRange.Weekly.Suffix");
        case DateRange::monthly:
            return localized("WidgetDataRange.Monthly.Suffix");
        default:
            return "Unknown";
    }
}

std::optional<std::string> prefixed(const std::optional<std::string>& identifier, DateRange dateRange) {
    if (!identifier) return std::nullopt;
    return identifierPrefix(dateRange) + *identifier;
}

std::optional<std::vector<FocusWidgetTag>> tagOptions() {
    auto tags = IntentDatabase::tags();
    if (!tags) return std::nullopt;
    std::vector<FocusWidgetTag> options;
    options.reserve(tags->size());
    for (const auto& tag : *tags) options.emplace_back(tag.id, tag.title);
    return options;
}

}  // namespace

const FocusWidgetTag& FocusWidgetTag::totalTag() {
    static const FocusWidgetTag total("total", localized("Focus.Tag.All"));
    return total;
}

FocusWidgetTagWithDateRange FocusWidgetTag::withDateRange(DateRange dateRange) const {
    FocusWidgetTagWithDateRange option(prefixed(identifier(), dateRange), displayString() + displaySuffix(dateRange));
    if (chartOptionsHaveFields()) {
        option.setDateRange(dateRange);
        option.setTagName(displayString());
        option.setTagID(identifier());
    }
    return option;
}

FocusWidgetTag FocusWidgetTagWithDateRange::tag() const {
    return FocusWidgetTag(tagID(), tagName().value_or(""));
}

ScreenTimeWidgetDataTypeWithDateRange ScreenTimeWidgetDataType::withDateRange(DateRange dateRange) const {
    if (!chartOptionsHaveFields()) return ScreenTimeWidgetDataTypeWithDateRange(identifier(), displayString());
    ScreenTimeWidgetDataTypeWithDateRange item(prefixed(identifier(), dateRange),
                                               displayString() + displaySuffix(dateRange));
    item.setDateRange(dateRange);
    item.setDataName(displayString());
    item.setDataID(identifier());
    return item;
}

std::optional<std::vector<FocusWidgetTag>> ViewFocusWidgetIntentHandler::defaultTags() {
    return tagOptions();
}

OptionsCollection<FocusWidgetTag> ViewFocusWidgetIntentHandler::provideTagsOptionsCollection(
    const ViewFocusWidgetIntent&) {
    auto options = tagOptions();
    if (!options) return std::nullopt;
    return platform::INObjectCollection<FocusWidgetTag>(std::move(*options));
}

std::optional<std::vector<FocusWidgetTag>> ViewFocusWidgetIntentHandler::defaultTags(const ViewFocusWidgetIntent&) {
    return defaultTags();
}

OptionsCollection<FocusWidgetTag> ViewFocusWidgetIntentHandler::provideMainTagsOptionsCollection(
    const FocusTimeOfDaysConfigurationIntent&) {
    auto options = tagOptions();
    if (!options) return std::nullopt;
    return platform::INObjectCollection<FocusWidgetTag>(std::move(*options));
}

std::optional<std::vector<FocusWidgetTag>> ViewFocusWidgetIntentHandler::defaultMainTags(
    const FocusTimeOfDaysConfigurationIntent&) {
    return defaultTags();
}

OptionsCollection<FocusWidgetTagWithDateRange> ViewFocusWidgetIntentHandler::provideChartTagsOptionsCollection(
    const FocusTimeOfDaysConfigurationIntent&) {
    std::vector<FocusWidgetTagWithDateRange> chartOptions;
    if (auto options = tagOptions()) {
        options->insert(options->begin(), FocusWidgetTag::totalTag());
        for (const auto& option : *options) {
            chartOptions.push_back(option.withDateRange(DateRange::weekly));
            chartOptions.push_back(option.withDateRange(DateRange::monthly));
        }
    }
    return platform::INObjectCollection<FocusWidgetTagWithDateRange>(std::move(chartOptions));
}

std::optional<std::vector<FocusWidgetTagWithDateRange>> ViewFocusWidgetIntentHandler::defaultChartTags(
    const FocusTimeOfDaysConfigurationIntent&) {
    const auto& total = FocusWidgetTag::totalTag();
    return std::vector<FocusWidgetTagWithDateRange>{total.withDateRange(DateRange::weekly),
                                                    total.withDateRange(DateRange::monthly)};
}

FocusTimeOfDaysConfigurationIntentResponse ViewFocusWidgetIntentHandler::handle(
    const FocusTimeOfDaysConfigurationIntent& intent) {
    platform::PlistDictionary info;
    // Only the first chart tag counts, its identifier passed on with its prefix.
    if (auto chartTags = intent.chartTags(); chartTags && !chartTags->empty())
        if (const auto& identifier = chartTags->front().identifier()) info["tagId"] = *identifier;
    return continueInApp<FocusTimeOfDaysConfigurationIntentResponse>(NSUserActivity::viewFocusWeeklyDataType(), info);
}

FocusSummaryConfigurationIntentResponse ViewFocusWidgetIntentHandler::handle(const FocusSummaryConfigurationIntent&) {
    return continueInApp<FocusSummaryConfigurationIntentResponse>(NSUserActivity::todayFocus());
}

}  // namespace dorvane
