#include "widgets/focus/FocusSummaryWidgetEntry.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/Extensions/Colors.hpp"
#include "platform/foundation/StringComparison.hpp"
#include "shared/WidgetDatabase.hpp"

namespace dorvane {

FocusSummaryWidgetEntry::FocusSummaryWidgetEntry(platform::Date date,
                                                 const FocusSummaryExtraLargeConfigurationIntent& configuration)
    : date(date),
      configurationTheme(configuration.theme()),
      dateRange(configuration.dateRange()),
      focusOfTags(mergedFocusOfTags(series(dateRange))),
      widgetEnvironment(WidgetEnvironmentValues::default_()) {}

std::vector<FocusTimeToday> FocusSummaryWidgetEntry::series(RicherDateRange dateRange) {
    switch (dateRange) {
        case RicherDateRange::thisWeek:
            return WidgetDatabase::focusTimeThisWeek();
        case RicherDateRange::thisMonth:
            return WidgetDatabase::focusTimeThisMonth();
        case RicherDateRange::thisYear:
            return WidgetDatabase::focusTimeThisYear();
        default:
            // Today, and the unset period: a widget never configured is labelled, titled
            // and linked as today's, so it shows today's data too.
            if (auto today = WidgetDatabase::focusTimeToday()) return {*today};
            return {};
    }
}

std::vector<FocusSummaryWidgetEntry::FocusOfTagData> FocusSummaryWidgetEntry::mergedFocusOfTags(
    const std::vector<FocusTimeToday>& days) {
    std::vector<FocusOfTagData> tags;  // in order of first appearance
    std::unordered_map<std::string, std::size_t> indexOfTag;
    for (const auto& day : days) {
        for (const auto& time : day.focusTimes) {
            // Also skips not-a-number and infinite times (a damaged record), which
            // would make every share not-a-number.
            if (!(time.totalTime() > 0) || !std::isfinite(time.totalTime())) continue;
            auto [at, added] = indexOfTag.try_emplace(time.tagId(), tags.size());
            if (added) {
                tags.push_back({time.tagId(), time.tagIcon(), time.tagName(), colorFromHex(time.tagColorHex()),
                                time.totalTime(), 0});
            } else {
                tags[at->second].totalDuration += time.totalTime();
            }
        }
    }
    std::stable_sort(tags.begin(), tags.end(), [](const FocusOfTagData& a, const FocusOfTagData& b) {
        if (a.totalDuration != b.totalDuration) return a.totalDuration > b.totalDuration;
        return platform::stringLess(a.tagName, b.tagName);
    });
    double sum = 0;
    for (const auto& tag : tags) sum += tag.totalDuration;
    if (sum > 0)
        for (auto& tag : tags) tag.percentage = tag.totalDuration / sum;
    return tags;
}

std::vector<FocusSummaryWidgetEntry::FocusOfTagData> FocusSummaryWidgetEntry::displayFocusOfTags() const {
    if (!widgetEnvironment.isAccented) return focusOfTags;
    std::vector<FocusOfTagData> faded = focusOfTags;
    const double n = static_cast<double>(faded.size());
    for (std::size_t i = 0; i < faded.size(); ++i) {
        auto& color = faded[i].tagColor;
        color = color.withAlpha(color.alpha * (1 - static_cast<double>(i) / n));
    }
    return faded;
}

}  // namespace dorvane
