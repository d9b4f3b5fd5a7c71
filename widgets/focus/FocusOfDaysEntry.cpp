#include "widgets/focus/FocusOfDaysEntry.hpp"

#include <algorithm>
#include <cmath>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DurationFormatting.hpp"
#include "core/Statistics/FocusTimeToday+Focuses.hpp"
#include "shared/WidgetDatabase.hpp"

namespace dorvane {

namespace {

std::optional<std::string> chartTagId(const std::optional<FocusWidgetTag>& tag) {
    if (!tag || tag->identifier() == FocusWidgetTag::totalTag().identifier()) return std::nullopt;
    return tag->identifier();
}

std::string themeSuffix(WidgetTheme theme) {
    if (theme == WidgetTheme::light) return "-light";
    if (theme == WidgetTheme::dark) return "-dark";
    return "";
}

}  // namespace

FocusOfDaysEntrySignleTag::FocusOfDaysEntrySignleTag(platform::Date date, WidgetTheme configurationTheme,
                                                     DateRange dateRange, const std::optional<FocusWidgetTag>& focusTag)
    : date(date),
      configurationTheme(configurationTheme),
      dateRange(dateRange),
      focusTimeOfDays(dorvane::focusTimeOfDays(chartTagId(focusTag), dateRange == DateRange::monthly
                                                                         ? WidgetDatabase::focusTimeThisMonth()
                                                                         : WidgetDatabase::focusTimeThisWeek())),
      focusTag(focusTag.value_or(FocusWidgetTag::totalTag())),
      tagId(chartTagId(focusTag)),
      widgetEnvironment(WidgetEnvironmentValues::default_()) {}

double FocusOfDaysEntrySignleTag::maxFocusTime() const {
    double largest = 0;
    bool any = false;
    for (const auto& day : focusTimeOfDays.focusTimeOfDays()) {
        largest = any ? std::max(largest, day.totalTime()) : day.totalTime();
        any = true;
    }
    return largest;
}

double FocusOfDaysEntrySignleTag::totalFocusTime() const {
    double total = 0;
    for (const auto& day : focusTimeOfDays.focusTimeOfDays()) total += day.totalTime();
    return total;
}

double FocusOfDaysEntrySignleTag::averageFocusTime() const {
    double total = 0;
    int count = 0;
    for (const auto& day : focusTimeOfDays.focusTimeOfDays()) {
        if (day.totalTime() <= 0) continue;
        total += day.totalTime();
        ++count;
    }
    return count == 0 ? 0 : total / count;
}

int FocusOfDaysEntrySignleTag::goalReachedDays() const {
    const auto& goal = focusTimeOfDays.goal();
    if (!goal) return 0;
    auto endOfToday = endOfDay(platform::Date::now());
    int count = 0;
    for (const auto& day : focusTimeOfDays.focusTimeOfDays()) {
        if (day.date() > endOfToday) continue;
        if (goal->isGoal ? day.totalTime() >= goal->goal : day.totalTime() <= goal->goal) ++count;
    }
    return count;
}

FocusOfDaysEntrySignleTag::ChartScale FocusOfDaysEntrySignleTag::chartScale(bool isSmall) const {
    double m = maxFocusTime();
    if (const auto& goal = focusTimeOfDays.goal(); goal && goal->goal * 1.2 > m) m = goal->goal * 1.2;
    ChartScale scale;
    scale.divisions = isSmall ? 3 : 5;
    double step = (isSmall && m > 3600) ? 3600 : m > 1800 ? 1800 : m > 600 ? 600 : 300;
    double upper = m == 0 ? 2 * step : m;
    double steps = std::ceil(std::max(upper, 0.0) / scale.divisions / step);
    scale.unit = step * std::max(steps, 1.0);
    scale.top = scale.unit * std::ceil(upper / scale.unit);
    scale.bottom = scale.unit * std::floor(0 / scale.unit);
    return scale;
}

std::vector<double> FocusOfDaysEntrySignleTag::axisLabelValues(bool isSmall) const {
    if (isSmall && !widgetEnvironment.isStandBy) return {};
    auto scale = chartScale(isSmall);
    std::vector<double> values;
    for (int k = 0; k < scale.divisions; ++k) {
        double value = scale.bottom + k * scale.unit;
        if (value <= scale.top) values.push_back(value);
    }
    return values;
}

std::string FocusOfDaysEntrySignleTag::axisLabelText(double seconds) {
    // From the seconds themselves, not from a clock time of today: on a day whose
    // clock jumps, a clock time past the jump would read an hour off.
    auto total = intValue(seconds);
    auto hours = total / 3600;
    auto minutes = total % 3600 / 60;
    if (hours == 0 && minutes == 0) return std::to_string(total % 60) + "S";
    if (hours == 0) return std::to_string(minutes) + "M";
    if (minutes == 0) return std::to_string(hours) + "H";
    return std::to_string(hours) + "H" + std::to_string(minutes) + "M";
}

std::vector<platform::Point> FocusOfDaysEntrySignleTag::chartPoints() const {
    std::vector<platform::Point> points;
    const auto& days = focusTimeOfDays.focusTimeOfDays();
    for (std::size_t i = 0; i < days.size(); ++i)
        if (days[i].totalTime() > 0) points.push_back({static_cast<double>(i + 1), days[i].totalTime()});
    return points;
}

bool FocusOfDaysEntrySignleTag::isDarkStyled(platform::ColorScheme colorScheme) const {
    if (widgetEnvironment.isStandBy) return true;
    if (configurationTheme == WidgetTheme::dark) return true;
    if (configurationTheme == WidgetTheme::light) return false;
    return colorScheme == platform::ColorScheme::dark;
}

std::string FocusOfDaysEntrySignleTag::colorSuffix() const {
    return widgetEnvironment.isStandBy ? "-dark" : themeSuffix(configurationTheme);
}

namespace {

// The series of chart option `index` (the first again when there is no second);
// all tags over the week when the configuration names no chart at all.
FocusOfDaysEntrySignleTag chartSeries(platform::Date date, const FocusTimeOfDaysConfigurationIntent& configuration,
                                      std::size_t index) {
    auto options = configuration.chartTags().value_or(std::vector<FocusWidgetTagWithDateRange>{});
    if (options.empty()) return FocusOfDaysEntrySignleTag(date, configuration.theme(), DateRange::weekly, std::nullopt);
    const auto& option = index < options.size() ? options[index] : options.front();
    return FocusOfDaysEntrySignleTag(date, configuration.theme(), option.dateRange(), option.tag());
}

}  // namespace

FocusOfDaysEntry::FocusOfDaysEntry(platform::Date date, const FocusTimeOfDaysConfigurationIntent& configuration)
    : date(date),
      focusEntry(date, configuration),
      weeklyEntry(chartSeries(date, configuration, 0)),
      monthlyEntry(chartSeries(date, configuration, 1)),
      widgetEnvironment(WidgetEnvironmentValues::default_()) {}

FocusOfDaysEntry FocusOfDaysEntry::withEnvironment(const WidgetEnvironmentValues& environment) const {
    FocusOfDaysEntry copy = *this;
    copy.widgetEnvironment = environment;
    copy.focusEntry.widgetEnvironment = environment;
    copy.weeklyEntry.widgetEnvironment = environment;
    copy.monthlyEntry.widgetEnvironment = environment;
    return copy;
}

}  // namespace dorvane
