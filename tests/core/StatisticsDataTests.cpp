#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RegionTestSupport.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/FocusDataType.hpp"
#include "core/Statistics/ScreenTimeDataType.hpp"
#include "core/Statistics/StatisticsData.hpp"

using dorvane::FocusDataType;
using dorvane::ScreenTimeDataType;
using dorvane::Settings;
using dorvane::StatisticsChartEntry;
using dorvane::StatisticsData;
using dorvane::StatisticsDataPoint;
using dorvane::StatisticsDataType;
using dorvane::StatisticsDateRange;
using platform::Date;
using platform::DateInterval;

namespace {

using Points = std::vector<StatisticsDataPoint>;
using PointSource = std::function<Points(Date, StatisticsDateRange)>;

// A real kind of figure whose points come from the test instead of the store;
// every other member is the kind's own. Remembers what it was asked for.
class GivenPoints final : public StatisticsDataType {
public:
    GivenPoints(const StatisticsDataType& kind, PointSource source)
        : kind_(kind.copy()), source_(std::move(source)), asked_(std::make_shared<std::vector<Asked>>()) {}

    struct Asked {
        Date date;
        StatisticsDateRange range;
    };
    const std::vector<Asked>& asked() const { return *asked_; }

    std::shared_ptr<const StatisticsDataType> copy() const override { return std::make_shared<GivenPoints>(*this); }
    std::string identifier() const override { return kind_->identifier(); }
    std::string identifierForLog() const override { return kind_->identifierForLog(); }
    std::optional<std::string> title() const override { return kind_->title(); }
    std::optional<std::string> description() const override { return kind_->description(); }
    std::optional<platform::Image> icon() const override { return kind_->icon(); }
    bool canEditSleepSource() const override { return kind_->canEditSleepSource(); }
    bool isEditable() const override { return kind_->isEditable(); }
    std::optional<double> dailyBaseline() const override { return kind_->dailyBaseline(); }
    std::optional<double> yearlyBaseline() const override { return kind_->yearlyBaseline(); }
    dorvane::StatisticsBaselineType baselineType() const override { return kind_->baselineType(); }
    dorvane::StatisticsChartType chartType() const override { return kind_->chartType(); }
    bool showsDailyChart() const override { return kind_->showsDailyChart(); }
    bool showsTotalValue() const override { return kind_->showsTotalValue(); }
    bool showsDateInterval() const override { return kind_->showsDateInterval(); }
    std::string minimumDescription() const override { return kind_->minimumDescription(); }
    bool minimumValueShouldExcludeToday() const override { return kind_->minimumValueShouldExcludeToday(); }
    std::string maximumDescription() const override { return kind_->maximumDescription(); }
    dorvane::StatisticsValueType valueType() const override { return kind_->valueType(); }
    Points getPoints(Date date, StatisticsDateRange range) const override {
        asked_->push_back({date, range});
        return source_(date, range);
    }

private:
    std::shared_ptr<const StatisticsDataType> kind_;
    PointSource source_;
    std::shared_ptr<std::vector<Asked>> asked_;  // shared by copies, so the model's copy reports too
};

// Now is Wednesday 2024-05-01 08:30 in UTC, en_US; weeks start on Monday.
class StatisticsDataTests : public testsupport::RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        useRegion("UTC", "en_US");
        Settings::setUsing24HoursFormat(true);
    }
    static Date day(int month, int dayOfMonth) { return local(2024, month, dayOfMonth); }

    // One point per day from `first`, valued where `values` has a value.
    static Points days(Date first, const std::vector<std::optional<double>>& values) {
        Points points;
        for (std::size_t i = 0; i < values.size(); ++i)
            points.emplace_back(dorvane::addingDay(first, static_cast<std::int64_t>(i)), values[i]);
        return points;
    }
    // Every day of 2024, valued on the given days.
    static Points yearOf(const std::vector<std::pair<Date, double>>& valued) {
        Points points;
        for (Date d = day(1, 1); d < local(2025, 1, 1); d = dorvane::addingDay(d, 1)) {
            std::optional<double> value;
            for (const auto& [date, v] : valued)
                if (date == d) value = v;
            points.emplace_back(d, value);
        }
        return points;
    }
    static PointSource fixed(Points points) {
        return [points](Date, StatisticsDateRange) { return points; };
    }
};

TEST_F(StatisticsDataTests, AWeekOfScreenTimeUnderItsLimit) {
    // Monday and Tuesday before today, today's morning, and the rest of the week to come.
    GivenPoints kind(
        ScreenTimeDataType(ScreenTimeDataType::screenTime),
        fixed(days(day(4, 29), {7200, 14400, 3600, std::nullopt, std::nullopt, std::nullopt, std::nullopt})));
    StatisticsData chart(day(5, 1), StatisticsDateRange::week, kind);

    EXPECT_EQ(chart.interval(), DateInterval(day(4, 29), day(5, 6) - 0.001));
    EXPECT_EQ(chart.baselineType(), dorvane::StatisticsBaselineType::limit);
    EXPECT_EQ(chart.chartType(), dorvane::StatisticsChartType::bar);
    EXPECT_EQ(chart.baseline(), 18000);  // no goal set
    EXPECT_EQ(chart.averageLine(), 8400);

    // Top 1.2 × 18000 = 21600 above the largest bar, one label every 5400 s.
    EXPECT_EQ(chart.yAxisMaximum(), 21600);
    EXPECT_EQ(chart.yAxisMinimum(), 0);
    EXPECT_EQ(chart.yAxisGranularity(), 5400);
    EXPECT_EQ(chart.yAxisLabelCount(), 5);
    EXPECT_EQ(chart.xAxisMaximum(), 6);
    EXPECT_EQ(chart.xAxisMinimum(), 0);
    EXPECT_EQ(chart.xAxisLabelCount(), 7);
    EXPECT_EQ(chart.xAxisGranularity(), 1);

    ASSERT_EQ(chart.entries().size(), 7u);
    EXPECT_EQ(chart.entries()[0],
              (StatisticsChartEntry{0, 7200, "Apr 29, Monday", "Apr 29, Monday \u00B7 Limit 5h", "Mon\n29", "2h"}));
    EXPECT_EQ(chart.entries()[2], (StatisticsChartEntry{2, 3600, "May 1, Wednesday", "May 1, Wednesday \u00B7 Limit 5h",
                                                        "Today\n1", "1h"}));
    EXPECT_EQ(chart.entries()[6], (StatisticsChartEntry{6, std::nullopt, "May 5, Sunday",
                                                        "May 5, Sunday \u00B7 Limit 5h", "Sun\n5", std::nullopt}));

    EXPECT_EQ(chart.totalValue(), 25200);
    EXPECT_EQ(chart.averageValue(), 8400);
    EXPECT_EQ(chart.todayValue(), 3600);
    EXPECT_EQ(chart.maximumValue(), 14400);
    EXPECT_EQ(chart.maximumLabel(), "Apr 30, Tuesday");
    // Today's unfinished hour is no minimum.
    EXPECT_EQ(chart.minimumValue(), 7200);
    EXPECT_EQ(chart.minimumLabel(), "Apr 29, Monday");

    EXPECT_EQ(chart.subtitle(), "Today 1h \u00B7 Limit 5h");
    EXPECT_EQ(chart.averageLabel(), "Daily average");
    EXPECT_EQ(chart.totalLabel(), "Total of the week");
    EXPECT_EQ(chart.maximumDescription(), "\U0001F62DThe longest day");
    EXPECT_EQ(chart.minimumDescription(), "\U0001F60EThe shortest day");
    EXPECT_FALSE(chart.isEditable());
}

TEST_F(StatisticsDataTests, TheYAxisMakesRoomForTheLimitOrTheLargestBar) {
    struct Case {
        double goal;
        double largest;
        double maximum, granularity;
        std::int64_t labels;
    };
    const Case cases[] = {
        {18000, 14400, 21600, 5400, 5},  // 1.2 × the limit is the top
        {7200, 14400, 14400, 3600, 5},   // the largest bar is the top
        {3600, 4000, 5400, 1800, 4},     // 1.2 × 3600 = 4320 above 4000: one step of 1800
        {600, 500, 1200, 600, 3},        // top 720: steps of 600
        {300, 200, 600, 300, 3},         // top 360: steps of 300
    };
    for (const Case& c : cases) {
        Settings::setDefaultScreenTimeGoal(c.goal);
        GivenPoints kind(ScreenTimeDataType(ScreenTimeDataType::screenTime), fixed(days(day(4, 22), {c.largest, 60})));
        StatisticsData chart(day(5, 1), StatisticsDateRange::week, kind);
        EXPECT_EQ(chart.yAxisMaximum(), c.maximum) << c.goal;
        EXPECT_EQ(chart.yAxisGranularity(), c.granularity) << c.goal;
        EXPECT_EQ(chart.yAxisLabelCount(), c.labels) << c.goal;
        EXPECT_EQ(chart.yAxisMinimum(), 0) << c.goal;
    }
}

TEST_F(StatisticsDataTests, AYearAddsUpTheDaysOfAMonthForKindsWithATotal) {
    GivenPoints kind(ScreenTimeDataType(ScreenTimeDataType::pickups),
                     fixed(yearOf({{day(1, 10), 4}, {day(3, 1), 2}, {day(3, 2), 3}})));
    StatisticsData chart(day(5, 1), StatisticsDateRange::year, kind);

    EXPECT_EQ(chart.baseline(), 1800);  // 30 × the daily 60
    ASSERT_EQ(chart.entries().size(), 12u);
    EXPECT_EQ(chart.entries()[0].y, 4);
    EXPECT_EQ(chart.entries()[1].y, std::nullopt);
    EXPECT_EQ(chart.entries()[1].yAxisString, std::nullopt);
    EXPECT_EQ(chart.entries()[2],
              (StatisticsChartEntry{2, 5, "Mar 1, Friday", "Mar \u00B7 Limit 1800 times", "Mar", "5 times"}));
    EXPECT_EQ(chart.entries()[11].xAxisString, "Dec");
    // Totals, average and extremes are over the days, not the months.
    EXPECT_EQ(chart.totalValue(), 9);
    EXPECT_EQ(chart.averageValue(), 3);
    EXPECT_EQ(chart.averageLine(), 3);
    EXPECT_EQ(chart.maximumValue(), 4);
    EXPECT_EQ(chart.maximumLabel(), "Jan 10, Wednesday");
    EXPECT_EQ(chart.minimumValue(), 2);
    EXPECT_EQ(chart.minimumLabel(), "Mar 1, Friday");
    // Top 1.2 × 1800 = 2160 in steps of 10: granularity 440, axis 0 to 2200.
    EXPECT_EQ(chart.yAxisGranularity(), 440);
    EXPECT_EQ(chart.yAxisMaximum(), 2200);
    EXPECT_EQ(chart.yAxisLabelCount(), 6);
    EXPECT_EQ(chart.xAxisMaximum(), 11);
    EXPECT_EQ(chart.totalLabel(), "Total of the year");
}

TEST_F(StatisticsDataTests, AYearAveragesTheDaysOfAMonthForFiguresThatDoNotAddUp) {
    struct Case {
        ScreenTimeDataType kind;
        std::vector<double> march;  // on 1, 2, 3 March
        double monthValue;
    };
    // The mean of the month's days: 600, 900, 300 give 600 (a running halving would give 525).
    const Case cases[] = {
        {ScreenTimeDataType::checkingEvery, {600, 900, 300}, 600},
        {ScreenTimeDataType::bestBreak, {3600, 7200, 1800, 1800}, 3600},
        {ScreenTimeDataType::continuouslyUsage, {1200}, 1200},
        {ScreenTimeDataType::firstPickup, {25200, 27000, 28800}, 27000},
        {ScreenTimeDataType::lastPickup, {84600, 90000}, 87300},
        // Kinds that show a total add up.
        {ScreenTimeDataType::sleepTime, {28800, 25200}, 54000},
        {ScreenTimeDataType::walkingLife, {600, 900, 300}, 1800},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<Date, double>> valued;
        for (std::size_t i = 0; i < c.march.size(); ++i)
            valued.emplace_back(day(3, static_cast<int>(i) + 1), c.march[i]);
        GivenPoints kind(c.kind, fixed(yearOf(valued)));
        StatisticsData chart(day(5, 1), StatisticsDateRange::year, kind);
        ASSERT_EQ(chart.entries().size(), 12u) << c.kind.identifier();
        EXPECT_EQ(chart.entries()[2].y, c.monthValue) << c.kind.identifier();
        EXPECT_EQ(chart.entries()[2].labelString, "Mar 1, Friday") << c.kind.identifier();
        EXPECT_EQ(chart.entries()[3].y, std::nullopt) << c.kind.identifier();
    }
}

TEST_F(StatisticsDataTests, AnEmptyChart) {
    GivenPoints kind(FocusDataType::failedTimes(), fixed({}));
    StatisticsData chart(day(5, 1), StatisticsDateRange::week, kind);

    EXPECT_TRUE(chart.entries().empty());
    EXPECT_EQ(chart.xAxisMaximum(), -1);
    EXPECT_EQ(chart.xAxisLabelCount(), 7);
    // A count whose top and bottom are both 0 gets two steps of 10.
    EXPECT_EQ(chart.yAxisMaximum(), 20);
    EXPECT_EQ(chart.yAxisMinimum(), 0);
    EXPECT_EQ(chart.yAxisGranularity(), 10);
    EXPECT_EQ(chart.yAxisLabelCount(), 3);
    EXPECT_EQ(chart.baseline(), std::nullopt);
    EXPECT_EQ(chart.totalValue(), 0);
    EXPECT_EQ(chart.averageValue(), 0);
    EXPECT_EQ(chart.averageLine(), 0);
    EXPECT_EQ(chart.todayValue(), 0);
    EXPECT_EQ(chart.maximumLabel(), "-");
    EXPECT_EQ(chart.maximumValue(), 0);
    EXPECT_EQ(chart.minimumLabel(), "-");
    EXPECT_EQ(chart.minimumValue(), 0);
    EXPECT_EQ(chart.subtitle(), "Today, no data");
}

TEST_F(StatisticsDataTests, MaximumAndMinimum) {
    const Date monday = day(4, 22);  // a week before this one
    const DateInterval longBreak(local(2024, 4, 23, 13), local(2024, 4, 23, 15, 30));
    const DateInterval shortBreak(local(2024, 4, 24, 9), local(2024, 4, 24, 10));
    struct Case {
        const char* name;
        ScreenTimeDataType kind;
        Date date;
        Points points;
        double maximumValue;
        std::string maximumLabel;
        double minimumValue;
        std::string minimumLabel;
    };
    const Case cases[] = {
        {"equal values: the latest is the maximum, no minimum", ScreenTimeDataType::screenTime, monday,
         days(monday, {3600, std::nullopt, 3600, 3600}), 3600, "Apr 25, Thursday", 0, "-"},
        {"equal smallest values: the earliest is the minimum", ScreenTimeDataType::screenTime, monday,
         days(monday, {600, 3600, 600, 3600}), 3600, "Apr 25, Thursday", 600, "Apr 22, Monday"},
        {"only today has a value: it stays a candidate, alone", ScreenTimeDataType::screenTime, day(5, 1),
         days(day(4, 29), {std::nullopt, std::nullopt, 1800}), 1800, "May 1, Wednesday", 0, "-"},
        {"today is left out of the minimum", ScreenTimeDataType::pickups, day(5, 1), days(day(4, 29), {40, 50, 3}), 50,
         "Apr 30, Tuesday", 40, "Apr 29, Monday"},
        {"first pickups keep today among the candidates", ScreenTimeDataType::firstPickup, day(5, 1),
         days(day(4, 29), {27000, 28800, 25200}), 28800, "Apr 30, Tuesday", 25200, "May 1, Wednesday"},
        {"breaks name their time span",
         ScreenTimeDataType::bestBreak,
         monday,
         {StatisticsDataPoint(monday, std::nullopt), StatisticsDataPoint(day(4, 23), 9000, longBreak),
          StatisticsDataPoint(day(4, 24), 3600, shortBreak)},
         9000,
         "Apr 23, 13:00~15:30",
         3600,
         "Apr 24, 09:00~10:00"},
    };
    for (const Case& c : cases) {
        GivenPoints kind(c.kind, fixed(c.points));
        StatisticsData chart(c.date, StatisticsDateRange::week, kind);
        EXPECT_EQ(chart.maximumValue(), c.maximumValue) << c.name;
        EXPECT_EQ(chart.maximumLabel(), c.maximumLabel) << c.name;
        EXPECT_EQ(chart.minimumValue(), c.minimumValue) << c.name;
        EXPECT_EQ(chart.minimumLabel(), c.minimumLabel) << c.name;
    }
}

TEST_F(StatisticsDataTests, ADayChartOfBreaksNamesTheSpanWithoutItsDate) {
    const DateInterval span(local(2024, 4, 30, 13), local(2024, 4, 30, 15, 30));
    GivenPoints kind(ScreenTimeDataType(ScreenTimeDataType::bestBreak),
                     fixed({StatisticsDataPoint(day(4, 30), 9000, span)}));
    StatisticsData chart(day(4, 30), StatisticsDateRange::day, kind);
    EXPECT_EQ(chart.maximumLabel(), "13:00~15:30");
    EXPECT_EQ(chart.maximumValue(), 9000);
}

TEST_F(StatisticsDataTests, ClockTimesSpanTheirOwnRange) {
    GivenPoints kind(ScreenTimeDataType(ScreenTimeDataType::firstPickup),
                     fixed(days(day(4, 22), {25200, std::nullopt, 27000})));
    StatisticsData chart(day(4, 22), StatisticsDateRange::week, kind);
    EXPECT_EQ(chart.chartType(), dorvane::StatisticsChartType::line);
    EXPECT_EQ(chart.yAxisMinimum(), 25200);
    EXPECT_EQ(chart.yAxisMaximum(), 27000);
    EXPECT_EQ(chart.yAxisGranularity(), 1800);
    EXPECT_EQ(chart.yAxisLabelCount(), 2);
    EXPECT_EQ(chart.entries()[0].yAxisString, "07:00");
}

TEST_F(StatisticsDataTests, ADayChartOfHours) {
    auto hours = [](Date date, StatisticsDateRange) {
        Points points;
        for (int h = 0; h < 24; ++h) {
            std::optional<double> value;
            if (h == 7) value = 600;
            if (h == 8) value = 1200;
            points.emplace_back(dorvane::startOfDay(date) + h * 3600.0, value);
        }
        return points;
    };
    GivenPoints kind(ScreenTimeDataType(ScreenTimeDataType::screenTime), hours);

    StatisticsData today(day(5, 1), StatisticsDateRange::day, kind);
    EXPECT_EQ(today.baseline(), std::nullopt);
    EXPECT_EQ(today.averageLine(), std::nullopt);
    EXPECT_EQ(today.xAxisLabelCount(), 5);
    EXPECT_EQ(today.xAxisMaximum(), 23);
    EXPECT_EQ(today.averageLabel(), "Hourly average");
    EXPECT_EQ(today.totalLabel(), "Total of the day");
    ASSERT_EQ(today.entries().size(), 24u);
    EXPECT_EQ(today.entries()[8], (StatisticsChartEntry{8, 1200, "May 1, Wednesday", "08:00", "08:00", "20m"}));
    EXPECT_EQ(today.todayValue(), 1800);
    EXPECT_EQ(today.averageValue(), 900);  // over the hours with a value
    EXPECT_EQ(today.subtitle(), "Today \u00B7 30m");

    Settings::setUsing24HoursFormat(false);
    StatisticsData yesterday = today.dateChanged(day(4, 30));
    EXPECT_EQ(yesterday.entries()[8].xAxisString, "8:00AM");
    EXPECT_EQ(yesterday.entries()[15].xAxisString, "3:00PM");
    EXPECT_EQ(yesterday.todayValue(), 0);
    EXPECT_EQ(yesterday.subtitle(), "Apr 30, Tuesday \u00B7 30m");
}

TEST_F(StatisticsDataTests, SubtitleOfAPeriodThatIsOver) {
    GivenPoints screenTime(ScreenTimeDataType(ScreenTimeDataType::screenTime), fixed(days(day(4, 22), {3600})));
    EXPECT_EQ(StatisticsData(day(4, 24), StatisticsDateRange::week, screenTime).subtitle(),
              "Apr 22, Monday - Apr 28, Sunday");
    GivenPoints failed(FocusDataType::failedTimes(), fixed(days(day(3, 1), {2})));
    EXPECT_EQ(StatisticsData(day(3, 9), StatisticsDateRange::month, failed).subtitle(),
              "Mar 1, Friday - Mar 31, Sunday");
    // A running period without a baseline shows today's value.
    GivenPoints focus(FocusDataType::focus(), fixed(days(day(4, 29), {std::nullopt, std::nullopt, 5400})));
    EXPECT_EQ(StatisticsData(day(5, 1), StatisticsDateRange::week, focus).subtitle(), "Today \u00B7 1h30m");
}

TEST_F(StatisticsDataTests, AnotherDateOrRangeAsksTheKindAgain) {
    GivenPoints kind(ScreenTimeDataType(ScreenTimeDataType::screenTime), [](Date date, StatisticsDateRange range) {
        return range == StatisticsDateRange::week ? days(dorvane::startOfWeek(date), {3600, 7200})
                                                  : days(dorvane::startOfMonth(date), {60});
    });
    StatisticsData week(day(5, 1), StatisticsDateRange::week, kind);
    StatisticsData lastWeek = week.dateChanged(day(4, 24));
    StatisticsData month = lastWeek.rangeChanged(StatisticsDateRange::month);

    ASSERT_EQ(kind.asked().size(), 3u);
    EXPECT_EQ(kind.asked()[1].date, day(4, 24));
    EXPECT_EQ(kind.asked()[1].range, StatisticsDateRange::week);
    EXPECT_EQ(kind.asked()[2].date, day(4, 24));
    EXPECT_EQ(kind.asked()[2].range, StatisticsDateRange::month);

    EXPECT_EQ(lastWeek.interval(), DateInterval(day(4, 22), day(4, 29) - 0.001));
    EXPECT_EQ(lastWeek.entries()[0].labelString, "Apr 22, Monday");
    EXPECT_EQ(lastWeek.maximumValue(), 7200);
    EXPECT_EQ(month.range(), StatisticsDateRange::month);
    EXPECT_EQ(month.interval(), DateInterval(day(4, 1), day(5, 1) - 0.001));
    EXPECT_EQ(month.baseline(), 18000);
    EXPECT_EQ(month.entries().size(), 1u);
    EXPECT_EQ(month.totalLabel(), "Total of the month");
    EXPECT_EQ(month.dataType().identifier(), "screenTime");
}

}  // namespace
