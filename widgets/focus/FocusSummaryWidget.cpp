#include "widgets/focus/FocusSummaryWidget.hpp"

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Date.hpp"
#include "widgets/focus/FocusSummaryEntryViews.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace {

FocusSummaryWidgetEntry entryNow(const FocusSummaryExtraLargeConfigurationIntent& configuration) {
    return FocusSummaryWidgetEntry(platform::Date::now(), configuration);
}

}  // namespace

platform::WidgetConfiguration FocusSummaryWidget::body() const {
    using Intent = FocusSummaryExtraLargeConfigurationIntent;
    auto configuration = platform::IntentConfiguration<Provider>(
        kind, Intent::intentClassName, [] { return Intent(); }, std::make_shared<const Provider>(), content);
    return contentMarginsDisabledFromIOS17(
        configuration.configurationDisplayName("FocusSummary.Widget.Title")
            .description("FocusSummary.Widget.Description")
            .supportedFamilies(
                withExtraLargeFromIOS15({platform::WidgetFamily::systemSmall, platform::WidgetFamily::systemMedium})));
}

platform::View FocusSummaryWidget::content(const FocusSummaryWidgetEntry& entry) {
    return privacySensitiveIfAvailable(
        liveEntryView(entry, [](const FocusSummaryWidgetEntry& live) { return EntryView{live}.view(); }));
}

FocusSummaryWidgetEntry FocusSummaryWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return entryNow(FocusSummaryExtraLargeConfigurationIntent());
}

void FocusSummaryWidget::Provider::getSnapshot(const FocusSummaryExtraLargeConfigurationIntent& configuration,
                                               const platform::TimelineProviderContext&,
                                               std::function<void(FocusSummaryWidgetEntry)> completion) const {
    completion(entryNow(configuration));
}

void FocusSummaryWidget::Provider::getTimeline(
    const FocusSummaryExtraLargeConfigurationIntent& configuration, const platform::TimelineProviderContext&,
    std::function<void(platform::Timeline<FocusSummaryWidgetEntry>)> completion) const {
    platform::Date now = platform::Date::now();
    platform::Date date =
        platform::Calendar::current().dateByAdding(platform::Calendar::Component::minute, 0, now).value_or(now);
    completion({{FocusSummaryWidgetEntry(date, configuration)}, platform::TimelineReloadPolicy::atEnd()});
}

WidgetTheme FocusSummaryWidget::displayTheme(const FocusSummaryWidgetEntry& entry) {
    return entry.widgetEnvironment.isStandBy ? WidgetTheme::dark : entry.configurationTheme;
}

std::string FocusSummaryWidget::colorSuffix(const FocusSummaryWidgetEntry& entry) {
    switch (displayTheme(entry)) {
        case WidgetTheme::dark:
            return "-dark";
        case WidgetTheme::light:
            return "-light";
        default:
            return "";
    }
}

std::string FocusSummaryWidget::periodLabelKey(RicherDateRange dateRange) {
    switch (dateRange) {
        case RicherDateRange::thisWeek:
            return "This Week";
        case RicherDateRange::thisMonth:
            return "This Month";
        case RicherDateRange::thisYear:
            return "This Year";
        default:
            return "Today";
    }
}

std::string FocusSummaryWidget::periodTitleKey(RicherDateRange dateRange) {
    switch (dateRange) {
        case RicherDateRange::thisWeek:
            return "FocusSummary.WeeklyFocus";
        case RicherDateRange::thisMonth:
            return "FocusSummary.MonthlyFocus";
        case RicherDateRange::thisYear:
            return "FocusSummary.YearlyFocus";
        default:
            return "FocusSummary.TodayFocus";
    }
}

StatisticsDateRange FocusSummaryWidget::linkPeriod(RicherDateRange dateRange) {
    switch (dateRange) {
        case RicherDateRange::thisWeek:
            return StatisticsDateRange::week;
        case RicherDateRange::thisMonth:
            return StatisticsDateRange::month;
        case RicherDateRange::thisYear:
            return StatisticsDateRange::year;
        default:
            // Today, and the unset period, which reads and names today too.
            return StatisticsDateRange::day;
    }
}

URLScheme::WidgetContext FocusSummaryWidget::widgetContext(const FocusSummaryWidgetEntry& entry,
                                                           platform::WidgetFamily family) {
    return URLScheme::WidgetContext("FocusSummaryWidget", family, entry.widgetEnvironment.isStandBy);
}

platform::URL FocusSummaryWidget::donutURL(const FocusSummaryWidgetEntry& entry, platform::WidgetFamily family) {
    return URLScheme::viewFocus(URLScheme::TagType::all(), linkPeriod(entry.dateRange), widgetContext(entry, family))
        .url();
}

platform::URL FocusSummaryWidget::tagURL(const FocusSummaryWidgetEntry& entry, platform::WidgetFamily family,
                                         const std::string& tagId) {
    return URLScheme::viewFocus(URLScheme::TagType::tag(tagId), linkPeriod(entry.dateRange),
                                widgetContext(entry, family))
        .url();
}

platform::URL FocusSummaryWidget::listAreaURL(const FocusSummaryWidgetEntry& entry, platform::WidgetFamily family) {
    return URLScheme::openFromWidget(widgetContext(entry, family)).url();
}

}  // namespace dorvane
