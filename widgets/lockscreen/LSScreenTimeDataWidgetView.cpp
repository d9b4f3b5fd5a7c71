// The entry view of the lock-screen screen-time data widget: its texts, the three
// family views, the week charts and the link.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "core/Modules/Settings/Settings.hpp"
#include "widgets/lockscreen/LSScreenTimeDataWidget.hpp"
#include "widgets/lockscreen/LockScreenSupport.hpp"
#include "widgets/lockscreen/TextStyles.hpp"
#include "widgets/shell/LSWeekChartView.hpp"
#include "widgets/shell/TextBuilders.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::HorizontalAlignment;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using platform::WidgetFamily;
using DataEntryView = LSScreenTimeDataWidget::EntryView;

namespace {

enum class Group { duration, count, timeOfDay };

Group groupOf(ScreenTimeDataType type) {
    switch (type) {
        case ScreenTimeDataType::pickups:
            return Group::count;
        case ScreenTimeDataType::lastPickup:
        case ScreenTimeDataType::firstPickup:
            return Group::timeOfDay;
        default:
            return Group::duration;
    }
}

std::string formatted(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The whole part of a count, kept within the integer range.
long long wholeCount(double value) {
    return static_cast<long long>(std::fmin(std::trunc(value), 9.0e18));
}

// A figure fit for a text or a gauge: not finite or negative reads as 0.
double sane(double value) {
    return std::isfinite(value) && value > 0 ? value : 0;
}

}  // namespace

double DataEntryView::figure() const {
    if (!entry.screenTimeToday) return 0;
    return sane(value(*entry.screenTimeToday, entry.dataType).value_or(0));
}

std::string DataEntryView::title() const {
    return entry.dataType.title().value_or("");
}

std::optional<std::pair<double, double>> DataEntryView::goalRange() const {
    switch (entry.dataType) {
        case ScreenTimeDataType::screenTime:
            return std::pair{0.0, sane(Settings::defaultScreenTimeGoal())};
        case ScreenTimeDataType::pickups:
            return std::pair{0.0, sane(static_cast<double>(Settings::defaultPickupGoal()))};
        case ScreenTimeDataType::sleepTime:
            return std::pair{0.0, sane(Settings::defaultSleepTimeGoal())};
        default:
            return std::nullopt;
    }
}

std::string DataEntryView::circularValueText() const {
    double f = figure();
    switch (groupOf(entry.dataType)) {
        case Group::count:
            return std::to_string(wholeCount(f));
        case Group::timeOfDay:
            return "";
        case Group::duration:
            break;
    }
    if (entry.dataType == ScreenTimeDataType::screenTime || entry.dataType == ScreenTimeDataType::sleepTime)
        return formatted("%.1f", f / 3600);
    long long s = wholeCount(f);
    if (s / 3600 != 0) return formatted("%.1f", f / 3600);
    if (s >= 60) return std::to_string(s / 60) + "m";
    return std::to_string(s) + "s";
}

std::string DataEntryView::shortValueText() const {
    switch (groupOf(entry.dataType)) {
        case Group::count:
            return std::to_string(wholeCount(figure()));
        case Group::timeOfDay:
            return "";
        case Group::duration:
            return formatted("%.1fh", figure() / 3600);
    }
    return "";
}

Text DataEntryView::titledShortText() const {
    return ui::Verbatim(title() + " \u00B7 " + shortValueText());
}

Text DataEntryView::durationValueText() const {
    switch (groupOf(entry.dataType)) {
        case Group::count:
            return WidgetAssets::text("%lld", {ui::Verbatim(std::to_string(wholeCount(figure())))});
        case Group::timeOfDay:
            return ui::Verbatim("");
        case Group::duration:
            return durationText(figure(), textstyle::headline(textstyle::Weight::medium),
                                textstyle::footnote(textstyle::Weight::medium), true);
    }
    return ui::Verbatim("");
}

Text DataEntryView::titledDurationText() const {
    if (groupOf(entry.dataType) == Group::timeOfDay) return ui::Verbatim("");
    return WidgetAssets::text("%@ · %@", {ui::Verbatim(title()), durationValueText()});
}

std::string DataEntryView::smallIconName() const {
    return "lockscreen." + entry.dataType.identifier() + ".vibrant.15";
}

std::string DataEntryView::largeIconName() const {
    return "lockscreen." + entry.dataType.identifier() + ".vibrant.22";
}

namespace {

// The three alternatives, longest first; the first that fits both ways shows.
View alternatives(const DataEntryView& view, std::optional<double> minimumScaleFactor) {
    std::vector<View> texts{view.titledDurationText().view().identifier("text.titledDuration"),
                            view.titledShortText().view().identifier("text.titledShort"),
                            view.durationValueText().view().identifier("text.durationValue")};
    if (minimumScaleFactor)
        for (auto& text : texts) text = text.minimumScaleFactor(*minimumScaleFactor);
    return ui::ViewThatFits(texts);
}

}  // namespace

View DataEntryView::inlineView() const {
    return ui::HStack(VerticalAlignment::center, std::nullopt,
                      {lockscreen::inlineImage(largeIconName()), alternatives(*this, std::nullopt)});
}

View DataEntryView::circularView(double value, std::optional<std::pair<double, double>> range, const std::string& text,
                             const std::string& imageName) const {
    if (range) {
        double low = range->first, high = range->second;
        // A goal of 0 cannot hold a value: the ring stands full once anything counts.
        if (!(high > low)) {
            value = value > low ? 1 : 0;
            low = 0;
            high = 1;
        }
        View label = Text::verbatim(text)
                         .font(text.size() > 3 ? textstyle::headline() : textstyle::title())
                         .view()
                         .identifier("gauge.value");
        // The value goes in as it is: the gauge keeps its indicator within the range.
        return ui::LabeledGauge(value, low, high,
                                platform::nodes::GaugeLeaf::Style::accessoryCircular, label,
                                lockscreen::image(imageName))
            .identifier("gauge");
    }
    return ui::ZStack({ui::AccessoryWidgetBackground(),
                       ui::VStack(HorizontalAlignment::center, 2,
                                  {lockscreen::image(imageName),
                                   Text::verbatim(text)
                                       .font(platform::Font::systemFont(15, platform::Font::Weight::medium))
                                       .view()
                                       .padding(platform::Edges::horizontal, 5)
                                       .minimumScaleFactor(0.5)
                                       .lineLimit(1)
                                       .identifier("badge.value")})})
        .identifier("badge");
}

View DataEntryView::chartHeader() const {
    return ui::HStack(VerticalAlignment::center, 2, {lockscreen::image(smallIconName()), alternatives(*this, 0.8)})
        .font(textstyle::headline(textstyle::Weight::bold))
        .identifier("chart.header");
}

LSScreenTimeDataWidget::Week<std::int64_t> DataEntryView::pickupsWeek() const {
    LSScreenTimeDataWidget::Week<std::int64_t> week;
    std::int64_t sum = 0, days = 0;
    for (const auto& day : entry.screenTimeThisWeek) {
        std::int64_t count = std::max<std::int64_t>(day.pickupTimes.value_or(0), 0);
        week.points.emplace_back(day.startOfDay, count);
        if (count >= 1) {
            sum += count;
            ++days;
        }
    }
    week.goal = entry.pickupsGoal;
    week.average = days > 0 ? sum / days : 0;
    return week;
}

LSScreenTimeDataWidget::Week<double> DataEntryView::durationWeek() const {
    LSScreenTimeDataWidget::Week<double> week;
    double sum = 0;
    int days = 0;
    for (const auto& day : entry.screenTimeThisWeek) {
        double seconds = sane(value(day, entry.dataType).value_or(0));
        week.points.emplace_back(day.startOfDay, seconds);
        if (seconds > 0) {
            sum += seconds;
            ++days;
        }
    }
    if (entry.dataType == ScreenTimeDataType::screenTime) week.goal = entry.screenTimeGoal;
    if (entry.dataType == ScreenTimeDataType::sleepTime) week.goal = entry.sleepTimeGoal;
    week.average = days > 0 ? sum / days : 0;
    return week;
}

namespace {

template <typename Value>
View weekChart(const LSScreenTimeDataWidget::Week<Value>& week, std::function<View()> header) {
    std::vector<LSWeekChartData<Value>> points;
    for (const auto& [date, value] : week.points) points.push_back({date, value});
    return LSWeekChartView<Value>{points, week.goal, week.average, std::move(header)}.view();
}

}  // namespace

View DataEntryView::pickupsChart() const {
    DataEntryView self = *this;
    return weekChart(pickupsWeek(), [self] { return self.chartHeader(); });
}

View DataEntryView::durationChart() const {
    DataEntryView self = *this;
    return weekChart(durationWeek(), [self] { return self.chartHeader(); });
}

View DataEntryView::rectangularView() const {
    return entry.dataType == ScreenTimeDataType::pickups ? pickupsChart() : durationChart();
}

View DataEntryView::familyContent(const platform::EnvironmentValues& env) const {
    if (!env.widgetFamily) return ui::EmptyView();
    switch (*env.widgetFamily) {
        case WidgetFamily::accessoryInline:
            return inlineView();
        case WidgetFamily::accessoryCircular:
            return circularView(figure(), goalRange(), circularValueText(), smallIconName());
        case WidgetFamily::accessoryRectangular:
            return rectangularView();
        default:
            return ui::EmptyView();
    }
}

URLScheme DataEntryView::link(const platform::EnvironmentValues& env) const {
    return URLScheme::viewScreenTime(entry.dataType, StatisticsDateRange::week,
                                     lockscreen::widgetContext("LSScreenTimeDataWidget", env));
}

View DataEntryView::body(const platform::EnvironmentValues& env) const {
    return familyContent(env).widgetURL(link(env).url());
}

}  // namespace dorvane
