// The chart of a screen-time-of-days figure: its points (a later stored day left
// out), the axis and labels it hands the chart, the titles, style and plot by
// kind, period, theme and StandBy, and the bar backgrounds.
#include <algorithm>
#include <tuple>

#include "core/Extensions/Colors.hpp"
#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "widgets/screentime/ScreenTimeFixture.hpp"
#include "widgets/screentime/ScreenTimeOfDaysEntry.hpp"
#include "widgets/screentime/ScreenTimeOfDaysWidget.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"

using dorvane::ChartView;
using dorvane::DateRange;
using dorvane::ScreenTimeDataType;
using dorvane::ScreenTimeOfDaysEntrySingleData;
using dorvane::WidgetTheme;
using platform::Color;
using platform::ColorScheme;
using platform::DynamicColor;

namespace {

class ScreenTimeOfDaysChartTests : public screentimetest::ScreenTimeWidgetTest {
protected:
    static ScreenTimeOfDaysEntrySingleData data(ScreenTimeDataType type, DateRange range,
                                                WidgetTheme theme = WidgetTheme::unknown, bool standBy = false) {
        ScreenTimeOfDaysEntrySingleData entry(platform::Date::now(),
                                              dorvane::ViewScreenTimeWidgetIntentHandler::getItem(type), range, theme);
        entry.widgetEnvironment.isStandBy = standBy;
        return entry;
    }
    static std::vector<std::string> texts(const std::vector<ChartView::AxisLabel>& labels) {
        std::vector<std::string> texts;
        for (const auto& label : labels) texts.push_back(label.text);
        return texts;
    }
    static DynamicColor faded(const DynamicColor& color, double opacity) {
        return DynamicColor(color.light().withAlpha(color.light().alpha * opacity),
                            color.dark().withAlpha(color.dark().alpha * opacity));
    }
};

TEST_F(ScreenTimeOfDaysChartTests, ScreenTimeWithoutRecordsShowsTheGoal) {
    auto chart = data(ScreenTimeDataType::screenTime, DateRange::weekly).chartView(false, ColorScheme::light);
    const auto& source = chart.dataSource;
    EXPECT_EQ(source.yAxis, (ChartView::ClosedRange{0, 21600}));
    EXPECT_EQ(texts(source.yLabels), (std::vector<std::string>{"0S", "1H30M", "3H", "4H30M", "6H"}));
    for (const auto& label : source.yLabels) EXPECT_EQ(label.minWidth, 35);
    EXPECT_FALSE(source.averageLine);
    EXPECT_EQ(source.baseline, 18000);
    EXPECT_EQ(source.averageTitle, "Avg.");
    EXPECT_EQ(source.baselineTitle, "Limit");
    EXPECT_TRUE(source.values.empty());
    EXPECT_EQ(source.xPlaceholders.size(), 7u);
}

TEST_F(ScreenTimeOfDaysChartTests, PointsOfTheKeptDays) {
    screentimetest::writeFixtureSuite();
    dorvane::Settings::setWeekStartsFromMonday(true);
    // Monday 29 April to Wednesday 1 May; the stored days after today give no point.
    auto week = data(ScreenTimeDataType::pickups, DateRange::weekly);
    EXPECT_EQ(week.chartPoints(), (std::vector<platform::Point>{{1, 75}, {2, 40}, {3, 47}}));
    auto chart = week.chartView(false, ColorScheme::light);
    EXPECT_EQ(chart.dataSource.averageLine, 54);
    EXPECT_EQ(chart.dataSource.baseline, 60);
    // Pickups up to 75 with the goal 60: upper 75, step 20, axis 0…80, count labels without minimum width.
    EXPECT_EQ(chart.dataSource.yAxis, (ChartView::ClosedRange{0, 80}));
    EXPECT_EQ(texts(chart.dataSource.yLabels), (std::vector<std::string>{"0", "20", "40", "60", "80"}));
    for (const auto& label : chart.dataSource.yLabels) EXPECT_FALSE(label.minWidth);

    auto month = data(ScreenTimeDataType::firstPickup, DateRange::monthly);
    ASSERT_EQ(month.chartPoints().size(), 1u);
    EXPECT_EQ(month.chartPoints()[0].x, 1);  // the first of May
    EXPECT_EQ(month.chartView(false, ColorScheme::light).dataSource.xPlaceholders.size(), 31u);
}

TEST_F(ScreenTimeOfDaysChartTests, SmallChartsHaveLabelsOnlyInStandByAndNoTitles) {
    auto plain = data(ScreenTimeDataType::screenTime, DateRange::weekly).chartView(true, ColorScheme::light);
    EXPECT_TRUE(plain.dataSource.yLabels.empty());
    EXPECT_FALSE(plain.dataSource.averageTitle);
    EXPECT_FALSE(plain.dataSource.baselineTitle);
    auto standBy = data(ScreenTimeDataType::screenTime, DateRange::weekly, WidgetTheme::unknown, true)
                       .chartView(true, ColorScheme::dark);
    // Small: three labels on hour steps (upper 21600 above an hour): 0, 2H, 4H.
    EXPECT_EQ(texts(standBy.dataSource.yLabels), (std::vector<std::string>{"0S", "2H", "4H"}));
    for (const auto& label : standBy.dataSource.yLabels) EXPECT_FALSE(label.minWidth);
    EXPECT_FALSE(standBy.dataSource.averageTitle);
}

TEST_F(ScreenTimeOfDaysChartTests, ClockTimesDrawALine) {
    auto entry = data(ScreenTimeDataType::lastPickup, DateRange::weekly);
    auto chart = entry.chartView(false, ColorScheme::light);
    EXPECT_EQ(chart.dataSource.yAxis, (ChartView::ClosedRange{0, 7200}));  // no records: from midnight
    EXPECT_FALSE(chart.dataSource.baseline);
    EXPECT_EQ(chart.dataSource.baselineTitle, "Limit");  // set even without a goal
    const auto* line = chart.chart.lineConfiguration();
    ASSERT_TRUE(line);
    const DynamicColor cool = dorvane::colorFromHex("659EF0");
    EXPECT_EQ(line->lineColor, cool);
    ASSERT_EQ(line->fillGradient.size(), 2u);
    EXPECT_EQ(line->fillGradient[0].color, faded(cool, 0.6));
    EXPECT_EQ(line->fillGradient[1].color, faded(cool, 0.05));

    auto standBy = data(ScreenTimeDataType::firstPickup, DateRange::weekly, WidgetTheme::unknown, true);
    EXPECT_EQ(standBy.chartView(false, ColorScheme::dark).chart.lineConfiguration()->lineColor,
              DynamicColor(dorvane::WidgetColors::widgetBlue()));
}

TEST_F(ScreenTimeOfDaysChartTests, AnEmptyClockTimeAxisReadsHoursOfTheDay) {
    namespace query = platform::query;
    // The extra-large widget's screen-time week and first-pickup month, with no record at all.
    const auto intent = screentimetest::weekAndMonthIntent();
    const dorvane::ScreenTimeOfDaysEntry entry(platform::Date::now(), intent);
    for (bool twentyFour : {false, true}) {
        dorvane::Settings::setUsing24HoursFormat(twentyFour);
        auto tree = screentimetest::draw(dorvane::ScreenTimeOfDaysWidget::content(entry),
                                         {platform::WidgetFamily::systemExtraLarge, ColorScheme::dark})
                        .tree;
        // The clock-time labels (the screen-time ones read 1H30M and the like), bottom to top.
        std::vector<std::string> shown;
        auto labels = query::findAll(tree, query::identifier("chart.yLabel"));
        std::sort(labels.begin(), labels.end(),
                  [](const auto* a, const auto* b) { return a->frame.minY() > b->frame.minY(); });
        for (const auto* label : labels) {
            auto text = query::shownText(*label);
            if (text.find_first_of("HMS") == std::string::npos) shown.push_back(text);
        }
        // Midnight to two o'clock, never an hour before the day.
        const std::vector<std::string> expected =
            twentyFour ? std::vector<std::string>{"0", "1", "2"} : std::vector<std::string>{"12", "1", "2"};
        EXPECT_EQ(shown, expected) << (twentyFour ? "24-hour clock" : "12-hour clock");
    }
}

TEST_F(ScreenTimeOfDaysChartTests, StyleAndBarsByPeriodThemeAndStandBy) {
    struct Case {
        const char* name;
        DateRange range;
        WidgetTheme theme;
        bool standBy;
        bool isSmall;
        ColorScheme scheme;
        double xFont;
        std::string subText;
        bool dark;
        double spacing;
    } cases[] = {
        {"week, system light", DateRange::weekly, WidgetTheme::unknown, false, false, ColorScheme::light, 9, "subText",
         false, 10},
        {"week, system dark", DateRange::unknown, WidgetTheme::system, false, true, ColorScheme::dark, 9, "subText",
         true, 13},
        {"month, light theme on dark", DateRange::monthly, WidgetTheme::light, false, false, ColorScheme::dark, 10,
         "subText-light", false, 2},
        {"month, dark theme, small", DateRange::monthly, WidgetTheme::dark, false, true, ColorScheme::light, 10,
         "subText-dark", true, 1},
        {"week in StandBy, small", DateRange::weekly, WidgetTheme::light, true, true, ColorScheme::light, 9,
         "subText-dark", true, 10},
    };
    for (const auto& c : cases) {
        auto entry = data(ScreenTimeDataType::screenTime, c.range, c.theme, c.standBy);
        auto chart = entry.chartView(c.isSmall, c.scheme);
        EXPECT_EQ(chart.style.xAxisLabelFont, platform::Font::systemFont(c.xFont, platform::Font::Weight::medium))
            << c.name;
        EXPECT_EQ(chart.style.xAxisLabelColor, dorvane::WidgetAssets::color(c.subText)) << c.name;
        EXPECT_FALSE(chart.style.yAxisLabelFont) << c.name;
        EXPECT_FALSE(chart.style.yAxisLabelColor) << c.name;
        EXPECT_EQ(chart.style.averageLineColor,
                  faded(c.dark ? DynamicColor(Color::white()) : dorvane::WidgetAssets::color(c.subText), 0.5))
            << c.name;
        const auto* bar = chart.chart.barConfiguration();
        ASSERT_TRUE(bar) << c.name;
        EXPECT_EQ(bar->barSpacing, c.spacing) << c.name;
        EXPECT_EQ(bar->barCornerRadiusPercent, 0.5);
        EXPECT_FALSE(bar->highlightIfEqualToBaseline);
        EXPECT_EQ(bar->barBackgroundHeight, ChartView::BarBackgroundHeight::minimum);
        EXPECT_EQ(bar->barBackgroundColor, entry.barBackgroundColor(c.range != DateRange::monthly, c.dark)) << c.name;
        if (c.standBy) {
            EXPECT_EQ(bar->barColor, DynamicColor(dorvane::WidgetColors::widgetBlue()));
            EXPECT_EQ(bar->barHighlightColor, DynamicColor(dorvane::WidgetColors::widgetOrange()));
            EXPECT_EQ(chart.style.baselineColor, DynamicColor(dorvane::WidgetColors::widgetOrange()));
        } else {
            EXPECT_EQ(bar->barColor, dorvane::colorFromHex("659EF0")) << c.name;
            EXPECT_EQ(bar->barHighlightColor, dorvane::colorFromHex("FE9A6B")) << c.name;
            EXPECT_EQ(chart.style.baselineColor, faded(dorvane::colorFromHex("FE9A6B"), 0.5)) << c.name;
        }
    }
}

TEST_F(ScreenTimeOfDaysChartTests, BarBackgrounds) {
    auto entry = data(ScreenTimeDataType::screenTime, DateRange::weekly);
    const DynamicColor subText = dorvane::WidgetAssets::color("subText");
    EXPECT_EQ(entry.barBackgroundColor(true, false), faded(subText, 0.05));
    EXPECT_EQ(entry.barBackgroundColor(true, true), DynamicColor(Color::black().withAlpha(0.15)));
    EXPECT_EQ(entry.barBackgroundColor(false, false), DynamicColor(Color::black().withAlpha(0.05)));
    EXPECT_EQ(entry.barBackgroundColor(false, true), faded(subText, 0.3));
    entry.widgetEnvironment.isStandBy = true;
    for (bool weekly : {true, false})
        EXPECT_EQ(entry.barBackgroundColor(weekly, false),
                  DynamicColor(dorvane::WidgetColors::widgetBlue().withAlpha(0.2)));
}

}  // namespace
