// The screen-time kinds and their chart model over records in a real store.
#include "StatisticsTestSupport.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Statistics/ScreenTimeDataType.hpp"
#include "core/Statistics/StatisticsData.hpp"

using dorvane::ScreenTimeDataType;
using dorvane::StatisticsData;
using dorvane::StatisticsDateRange;

namespace {

class ScreenTimeChartTests : public statisticstest::StatisticsTest {
protected:
    // Flattens the points to their optional values so a whole chart can be checked with one vector
    // comparison; an empty period stays nullopt rather than becoming 0.
    static std::vector<std::optional<double>> values(const std::vector<dorvane::StatisticsDataPoint>& points) {
        std::vector<std::optional<double>> list;
        for (const auto& point : points) list.push_back(point.value());
        return list;
    }
};

TEST_F(ScreenTimeChartTests, ADayOfPickupsHourByHour) {
    pickup("2024-04-30 09:50", "2024-04-30 10:10");  // in two hours
    pickup("2024-04-30 11:00", "2024-04-30 11:05");
    pickup("2024-04-30 11:30", "2024-04-30 11:40");

    const auto pickups =
        ScreenTimeDataType(ScreenTimeDataType::pickups).getPoints(at("2024-04-30 18:00"), StatisticsDateRange::day);
    // A day range gives 24 hourly points starting at midnight, so index 9 is the 09:00 hour.
    ASSERT_EQ(pickups.size(), 24u);
    EXPECT_EQ(pickups[9].date(), at("2024-04-30 09:00"));
    EXPECT_EQ(pickups[9].value(), 1);
    // The 09:50–10:10 pickup is counted in each hour it touches, so hours 9 and 10 both show one.
    EXPECT_EQ(pickups[10].value(), 1);
    EXPECT_EQ(pickups[11].value(), 2);
    EXPECT_EQ(pickups[12].value(), std::nullopt);  // an hour without pickups has no value

    const auto screenTime =
        ScreenTimeDataType(ScreenTimeDataType::screenTime).getPoints(at("2024-04-30 18:00"), StatisticsDateRange::day);
    ASSERT_EQ(screenTime.size(), 24u);
    // Only the part of a pickup inside the hour counts: 09:50 to 10:00 gives 600 s for hour 9.
    EXPECT_EQ(screenTime[9].value(), 600);
    // Hour 11 adds the two pickups: 5 min + 10 min = 900 s.
    EXPECT_EQ(screenTime[11].value(), 900);

    const auto checking = ScreenTimeDataType(ScreenTimeDataType::checkingEvery)
                              .getPoints(at("2024-04-30 18:00"), StatisticsDateRange::day);
    // Screen time per pickup: the hour's 900 s over its 2 pickups gives 450 s.
    EXPECT_EQ(checking[11].value(), 450);

    // Sleep time has no hour chart: one point for the day.
    EXPECT_EQ(ScreenTimeDataType(ScreenTimeDataType::sleepTime)
                  .getPoints(at("2024-04-30 18:00"), StatisticsDateRange::day)
                  .size(),
              1u);
}

TEST_F(ScreenTimeChartTests, RangesGiveAPointPerDay) {
    pickup("2024-04-30 09:00", "2024-04-30 09:30");
    pickup("2024-04-29 12:00", "2024-04-29 13:00");
    const auto none = std::nullopt;
    const auto week =
        ScreenTimeDataType(ScreenTimeDataType::screenTime).getPoints(at("2024-05-01 08:00"), StatisticsDateRange::week);
    // The week runs from Monday 29 April: 3600 s for the 12:00–13:00 pickup, 1800 s for Tuesday,
    // then nullopt for Wednesday (today, with no pickup) and the days still ahead.
    EXPECT_EQ(values(week), (std::vector<std::optional<double>>{3600, 1800, none, none, none, none, none}));
    EXPECT_EQ(week[0].date(), at("2024-04-29 00:00"));

    struct Case {
        ScreenTimeDataType::Value kind;
        StatisticsDateRange range;
        const char* date;
        std::size_t count;
        const char* first;
    };
    // February 2024 gives 29 points and February 2023 gives 28, so a month range follows the
    // month's real length.
    const Case cases[] = {
        {ScreenTimeDataType::bestBreak, StatisticsDateRange::week, "2024-05-01 08:00", 7, "2024-04-29 00:00"},
        {ScreenTimeDataType::firstPickup, StatisticsDateRange::month, "2024-02-10 08:00", 29, "2024-02-01 00:00"},
        {ScreenTimeDataType::sleepTime, StatisticsDateRange::month, "2023-02-10 08:00", 28, "2023-02-01 00:00"},
    };
    for (const Case& c : cases) {
        const auto points = ScreenTimeDataType(c.kind).getPoints(at(c.date), c.range);
        ASSERT_EQ(points.size(), c.count) << c.date;
        EXPECT_EQ(points.front().date(), at(c.first)) << c.date;
        // The last date is the first plus count − 1 days, so the points run over consecutive days
        // with no gaps.
        EXPECT_EQ(points.back().date(), dorvane::addingDay(at(c.first), c.count - 1)) << c.date;
    }
}

TEST_F(ScreenTimeChartTests, AWeekChartOfPickupsFromTheStore) {
    pickup("2024-04-29 09:00", "2024-04-29 09:05");
    pickup("2024-04-29 10:00", "2024-04-29 10:05");
    pickup("2024-04-30 09:00", "2024-04-30 09:05");
    pickup("2024-05-01 07:00", "2024-05-01 07:05");
    StatisticsData chart(at("2024-05-01 08:00"), StatisticsDateRange::week,
                         ScreenTimeDataType(ScreenTimeDataType::pickups));
    ASSERT_EQ(chart.entries().size(), 7u);
    // Monday 29 April holds two pickups, and the label shows the integer count with its unit.
    EXPECT_EQ(chart.entries()[0].y, 2);
    EXPECT_EQ(chart.entries()[0].yAxisString, "2 times");
    EXPECT_EQ(chart.entries()[2].y, 1);
    // 60 matches the default daily pickup baseline.
    EXPECT_EQ(chart.baseline(), 60);
    // The total sums all four pickups of the week; today's value is Wednesday's single 07:00
    // pickup.
    EXPECT_EQ(chart.totalValue(), 4);
    EXPECT_EQ(chart.todayValue(), 1);
    EXPECT_EQ(chart.maximumValue(), 2);
    EXPECT_EQ(chart.minimumValue(), 1);  // Tuesday: today's one pickup is no minimum
    EXPECT_EQ(chart.minimumLabel(), "Apr 30, Tuesday");
    // Top 1.2 × 60 = 72 in steps of 10: granularity 20, axis 0 to 80.
    EXPECT_EQ(chart.yAxisMaximum(), 80);
    EXPECT_EQ(chart.yAxisGranularity(), 20);
    // An axis from 0 to 80 in steps of 20 gives the five labels 0, 20, 40, 60 and 80.
    EXPECT_EQ(chart.yAxisLabelCount(), 5);
}

}  // namespace
