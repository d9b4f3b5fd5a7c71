// The watch's screen-time figures: values and their texts, averages, the chart of
// a figure and its labels.
#include <gtest/gtest.h>

#include "WatchTestSupport.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/screentime/ScreenTimeChart.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;

namespace {

class ScreenTimeFiguresTest : public watchtest::WatchTest {
protected:
    static std::string shown(const platform::Text& text) {
        platform::EnvironmentValues env;
        env.bundle = ostrevinBundle();
        return text.shownString(env);
    }
    static ScreenTimeData day(int dayOfMay) {
        return ScreenTimeData(platform::Date::fromUnix(1714521600.0 + (dayOfMay - 1) * 86400.0));
    }
    static std::vector<std::string> labelTexts(const ChartView& chart) {
        std::vector<std::string> texts;
        for (const auto& label : chart.dataSource.yLabels) texts.push_back(label.text);
        return texts;
    }
    WatchDatabase::SettingsModule& settings() { return WatchDatabase::shared().settings(); }
};

TEST_F(ScreenTimeFiguresTest, RawValuesAreExactlyTheTenCaseNames) {
    ASSERT_EQ(ScreenTimeProperty::allCases().size(), 10u);
    for (auto property : ScreenTimeProperty::allCases())
        EXPECT_EQ(ScreenTimeProperty::fromRawValue(property.rawValue()), property);
    for (const char* bad : {"ScreenTime", "", "sleeptime", "indoor Life"})
        EXPECT_FALSE(ScreenTimeProperty::fromRawValue(bad).has_value()) << bad;
    EXPECT_EQ(ScreenTimeProperty(ScreenTimeProperty::bestBreak).titleKey(), "ScreenTimeDataType.BestDetox");
    EXPECT_EQ(ScreenTimeProperty(ScreenTimeProperty::indoorLife).icon36(), "screentime.indoor-life.36");
}

TEST_F(ScreenTimeFiguresTest, ValueTexts) {
    struct Case {
        ScreenTimeValue value;
        std::string text;
    } cases[] = {
        {ScreenTimeValue::timeInterval(0), "0m"},
        {ScreenTimeValue::timeInterval(59), "0m"},
        {ScreenTimeValue::timeInterval(2700), "45m"},
        {ScreenTimeValue::timeInterval(3599), "59m"},
        {ScreenTimeValue::timeInterval(3600), "1h0m"},
        {ScreenTimeValue::timeInterval(7200), "2h0m"},
        {ScreenTimeValue::timeInterval(9000), "2h30m"},
        {ScreenTimeValue::timeInterval(-1000), ""},
        {ScreenTimeValue::times(42), "42"},
        {ScreenTimeValue::times(std::nullopt), "--"},
        {ScreenTimeValue::dateOffset(28800), "08:00"},
        {ScreenTimeValue::dateOffset(28780), "08:00"},
        {ScreenTimeValue::dateOffset(28750), "07:59"},
        {ScreenTimeValue::dateOffset(-600), "23:50"},
        {ScreenTimeValue::dateOffset(std::nullopt), "--"},
        {ScreenTimeValue::timeInterval(std::nullopt), "--"},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(c.value.valueText(35, 17)), c.text);
    // Digits in the value font, units in the unit font.
    platform::EnvironmentValues env;
    env.bundle = ostrevinBundle();
    auto runs = ScreenTimeValue::timeInterval(9000).valueText(35, 17).shownRuns(env);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].second.font->pointSize(), 35);
    EXPECT_EQ(runs[0].second.font->weight(), platform::Font::Weight::semibold);
    EXPECT_EQ(runs[1].first, "h");
    EXPECT_EQ(runs[1].second.font->pointSize(), 17);
    EXPECT_EQ(runs[1].second.font->weight(), platform::Font::Weight::medium);
}

TEST_F(ScreenTimeFiguresTest, ReadingADayAndAveraging) {
    ScreenTimeData empty = day(1);
    for (auto property : ScreenTimeProperty::allCases())
        EXPECT_EQ(shown(value(empty, property).valueText(35, 23)), "--");
    ScreenTimeData walked = day(1);
    walked.walkingLife = 4000;
    walked.screenTime = 3000;
    walked.firstPickupDate = walked.startOfDay + 25200;
    EXPECT_EQ(value(walked, ScreenTimeProperty::indoorLife).intervalValue(), -1000);
    EXPECT_EQ(value(walked, ScreenTimeProperty::firstPickup).dateValue(), 25200);
    EXPECT_FALSE(value(walked, ScreenTimeProperty::firstPickup).intervalValue().has_value());

    auto pickups = [&](std::vector<std::optional<std::int64_t>> counts) {
        std::vector<ScreenTimeData> days;
        for (auto count : counts) {
            days.push_back(day(1));
            days.back().pickupTimes = count;
        }
        return averageValue(ScreenTimeProperty::pickups, days);
    };
    EXPECT_EQ(pickups({2, 3}), ScreenTimeValue::times(3)) << "2.5 rounds away from zero";
    EXPECT_EQ(pickups({}), std::nullopt);
    EXPECT_EQ(pickups({std::nullopt, std::nullopt}), ScreenTimeValue::times(0));
    EXPECT_EQ(averageValue(ScreenTimeProperty::firstPickup, {day(1), day(2)}),
              ScreenTimeValue::dateOffset(std::nullopt));
    EXPECT_EQ(averageValue(ScreenTimeProperty::sleepTime, {day(1)}), ScreenTimeValue::timeInterval(0));
    EXPECT_FALSE(valueRangs(ScreenTimeProperty::screenTime, {day(1)}).has_value());
    EXPECT_EQ(limitValue(ScreenTimeProperty::walkingLife), std::nullopt);
    settings().pickupGoal.setWrappedValue(40);
    EXPECT_EQ(limitValue(ScreenTimeProperty::pickups), ScreenTimeValue::times(40));
}

TEST_F(ScreenTimeFiguresTest, ChartOfScreenTimeWithoutDataAndGoal) {
    ChartView chart = makeChartView(ScreenTimeProperty::screenTime, {day(1), day(2), day(3)});
    EXPECT_TRUE((chart.chart.barConfiguration() != nullptr));
    EXPECT_EQ(chart.dataSource.yAxis, (ChartView::ClosedRange{0.0, 600.0}));
    EXPECT_EQ(labelTexts(chart), (std::vector<std::string>{"0s", "5m", "10m"}));
    EXPECT_EQ(chart.dataSource.baseline, 0.0);
    EXPECT_EQ(chart.dataSource.averageLine, 0.0);
    EXPECT_TRUE(chart.dataSource.values.empty());
    EXPECT_EQ(chart.dataSource.xAxis, (ChartView::ClosedRange{1.0, 7.0}));
    EXPECT_EQ(chart.dataSource.xPlaceholders.size(), 7u);
}

TEST_F(ScreenTimeFiguresTest, ChartsOfScreenTimePickupsAndFirstPickup) {
    settings().screenTimeGoal.setWrappedValue(7200);
    auto a = day(1), b = day(2);
    a.screenTime = 5400;
    b.screenTime = 1200;
    ChartView screenTime = makeChartView(ScreenTimeProperty::screenTime, {a, b});
    EXPECT_EQ(screenTime.dataSource.yAxis, (ChartView::ClosedRange{0.0, 10800.0}));
    EXPECT_EQ(labelTexts(screenTime), (std::vector<std::string>{"0s", "1h", "2h"}));

    settings().pickupGoal.setWrappedValue(40);
    a.pickupTimes = 12;
    b.pickupTimes = 30;
    ChartView pickups = makeChartView(ScreenTimeProperty::pickups, {a, b});
    EXPECT_EQ(pickups.dataSource.yAxis, (ChartView::ClosedRange{0.0, 60.0}));
    EXPECT_EQ(labelTexts(pickups), (std::vector<std::string>{"0", "20", "40"}));
    auto bar = *pickups.chart.barConfiguration();
    EXPECT_EQ(bar.barSpacing, 12);
    EXPECT_EQ(bar.barCornerRadiusPercent, 0.5);

    a.firstPickupDate = a.startOfDay + 25200;
    b.firstPickupDate = b.startOfDay + 25200;
    ChartView first = makeChartView(ScreenTimeProperty::firstPickup, {a, b});
    EXPECT_FALSE((first.chart.barConfiguration() != nullptr));
    EXPECT_EQ(first.dataSource.yAxis, (ChartView::ClosedRange{25200.0 - 1800, 25200.0 + 1800}));
    EXPECT_EQ(labelTexts(first), (std::vector<std::string>{"06:30", "07:00", "07:30"}));
    EXPECT_EQ(first.dataSource.values.size(), 2u);
}

TEST_F(ScreenTimeFiguresTest, PointsStandAtTheirWeekdayForEitherWeekStart) {
    auto sunday = day(5);  // 2024-05-05
    sunday.screenTime = 100;
    auto wednesday = day(1);
    wednesday.screenTime = 50;
    ChartView mondayFirst = makeChartView(ScreenTimeProperty::screenTime, {wednesday, sunday});
    ASSERT_EQ(mondayFirst.dataSource.values.size(), 2u);
    EXPECT_EQ(mondayFirst.dataSource.values[0].x, 3);
    EXPECT_EQ(mondayFirst.dataSource.values[1].x, 7);
    EXPECT_EQ(mondayFirst.dataSource.xLabels.front().text, "M");
    settings().weekStartsFromMonday.setWrappedValue(false);
    ChartView sundayFirst = makeChartView(ScreenTimeProperty::screenTime, {wednesday, sunday});
    EXPECT_EQ(sundayFirst.dataSource.values[0].x, 4);
    EXPECT_EQ(sundayFirst.dataSource.values[1].x, 1);
    EXPECT_EQ(sundayFirst.dataSource.xLabels.front().text, "S");
}

TEST_F(ScreenTimeFiguresTest, LabelsReadTheValueItselfOnADaylightSavingDay) {
    platform::TimeZone::setCurrent(platform::TimeZone("America/New_York"));
    clock->set(platform::Date::fromUnix(1710072000));  // 2024-03-10 12:00 UTC: clocks went forward at 2:00
    auto duration = ScreenTimeValue::timeInterval(std::nullopt);
    EXPECT_EQ(makeYLabel(1, duration, 10800, 0).text, "3h");
    EXPECT_EQ(makeYLabel(1, duration, 5400, 0).text, "1.5h");
    EXPECT_EQ(makeYLabel(1, duration, 90000, 0).text, "25h") << "a day or more does not wrap";
    EXPECT_EQ(makeYLabel(0, duration, 0, 45).text, "45s");
    auto timeOfDay = ScreenTimeValue::dateOffset(std::nullopt);
    EXPECT_EQ(makeYLabel(0, timeOfDay, 1800, 10800).text, "03:00");
    settings().using24HoursFormat.setWrappedValue(false);
    EXPECT_EQ(makeYLabel(0, timeOfDay, 1800, 48600).text, "1:30PM");
    EXPECT_EQ(makeYLabel(0, timeOfDay, 1800, 86400).text, "12:00AM");
    auto count = makeYLabel(0, ScreenTimeValue::times(std::nullopt), 2.5, 7.9);
    EXPECT_EQ(count.text, "7");
    EXPECT_EQ(count.value, 7);
}

}  // namespace
