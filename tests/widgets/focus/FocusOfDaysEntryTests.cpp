#include <gtest/gtest.h>

#include "FocusTestSupport.hpp"
#include "core/Extensions/DurationFormatting.hpp"
#include "widgets/focus/FocusOfDaysEntry.hpp"

using dorvane::DateRange;
using dorvane::FocusOfDaysEntry;
using dorvane::FocusOfDaysEntrySignleTag;
using dorvane::FocusTimeOfDaysConfigurationIntent;
using dorvane::FocusWidgetTag;
using dorvane::WidgetTheme;
using focustest::tag;
using platform::Date;
using platform::Point;

namespace {

class FocusOfDaysEntryTests : public testsupport::RegionTest {
protected:
    // A week of these seconds for tag "T" (with `goal`) and, under it, 100 s of tag "U" a day.
    void writeDays(const std::vector<double>& seconds, std::optional<dorvane::WidgetFocusGoal> goal = std::nullopt,
                   bool month = false) {
        focustest::writeTags({tag("T", "Tee", "🍵", goal), tag("U", "You", std::nullopt)});
        std::vector<dorvane::FocusTimeToday> days;
        for (std::size_t i = 0; i < seconds.size(); ++i)
            days.push_back(focustest::day(Date(86400.0 * i), {{"T", seconds[i]}, {"U", 100}}));
        month ? focustest::writeMonth(days) : focustest::writeWeek(days);
    }
    static FocusOfDaysEntrySignleTag series(DateRange range = DateRange::weekly, std::optional<std::string> id = "T") {
        std::optional<FocusWidgetTag> option;
        if (id) option = FocusWidgetTag(*id, *id);
        return FocusOfDaysEntrySignleTag(Date(0), WidgetTheme::system, range, option);
    }
};

FocusTimeOfDaysConfigurationIntent configuredCharts(std::vector<std::pair<std::string, DateRange>> charts) {
    FocusTimeOfDaysConfigurationIntent intent;
    intent.setTheme(WidgetTheme::light);
    std::vector<dorvane::FocusWidgetTagWithDateRange> options;
    for (const auto& [id, range] : charts) options.push_back(FocusWidgetTag(id, id + " name").withDateRange(range));
    intent.setChartTags(options);
    return intent;
}

}  // namespace

TEST_F(FocusOfDaysEntryTests, ChartOptionsGiveTheTwoSeries) {
    writeDays({600, 1200});
    auto expectAllTagsWeek = [](const FocusOfDaysEntrySignleTag& s, const char* name) {
        EXPECT_EQ(s.focusTag, FocusWidgetTag::totalTag()) << name;
        EXPECT_FALSE(s.tagId) << name;
        EXPECT_EQ(s.dateRange, DateRange::weekly) << name;
        ASSERT_EQ(s.focusTimeOfDays.focusTimeOfDays().size(), 2u) << name;
        EXPECT_EQ(s.focusTimeOfDays.focusTimeOfDays()[1].totalTime(), 1300) << name;
    };
    FocusTimeOfDaysConfigurationIntent none;
    FocusOfDaysEntry absent(Date(3), none);
    expectAllTagsWeek(absent.weeklyEntry, "absent, first");
    expectAllTagsWeek(absent.monthlyEntry, "absent, second");
    EXPECT_EQ(absent.focusEntry.configurationTheme, WidgetTheme::unknown);
    EXPECT_EQ(absent.date, Date(3));
    FocusOfDaysEntry empty(Date(3), configuredCharts({}));
    expectAllTagsWeek(empty.weeklyEntry, "empty, first");
    expectAllTagsWeek(empty.monthlyEntry, "empty, second");

    FocusOfDaysEntry one(Date(3), configuredCharts({{"T", DateRange::monthly}}));
    EXPECT_EQ(one.weeklyEntry.tagId, "T");
    EXPECT_EQ(one.weeklyEntry.dateRange, DateRange::monthly);
    EXPECT_EQ(one.monthlyEntry.tagId, "T");
    EXPECT_EQ(one.monthlyEntry.dateRange, DateRange::monthly);
    EXPECT_EQ(one.monthlyEntry.focusTag, one.weeklyEntry.focusTag);
    EXPECT_EQ(one.weeklyEntry.configurationTheme, WidgetTheme::light);

    FocusOfDaysEntry two(Date(3), configuredCharts({{"T", DateRange::monthly}, {"total", DateRange::weekly}}));
    EXPECT_EQ(two.weeklyEntry.tagId, "T");
    EXPECT_FALSE(two.monthlyEntry.tagId);  // the all-tags option
    EXPECT_EQ(two.monthlyEntry.focusTag.identifier(), "total");
    ASSERT_EQ(two.monthlyEntry.focusTimeOfDays.focusTimeOfDays().size(), 2u);
    EXPECT_EQ(two.monthlyEntry.focusTimeOfDays.focusTimeOfDays()[0].totalTime(), 700);
}

TEST_F(FocusOfDaysEntryTests, WithEnvironmentReplacesEveryPartsEnvironment) {
    FocusOfDaysEntry entry(Date(3), configuredCharts({{"T", DateRange::weekly}}));
    dorvane::WidgetEnvironmentValues live{platform::ColorScheme::dark, true, true};
    auto drawn = entry.withEnvironment(live);
    EXPECT_EQ(drawn.widgetEnvironment, live);
    EXPECT_EQ(drawn.focusEntry.widgetEnvironment, live);
    EXPECT_EQ(drawn.weeklyEntry.widgetEnvironment, live);
    EXPECT_EQ(drawn.monthlyEntry.widgetEnvironment, live);
    EXPECT_EQ(drawn.weeklyEntry.tagId, "T");
    EXPECT_EQ(drawn.focusEntry.quote, entry.focusEntry.quote);
    EXPECT_EQ(entry.weeklyEntry.widgetEnvironment, dorvane::WidgetEnvironmentValues::default_());
}

TEST_F(FocusOfDaysEntryTests, DerivedValuesSkipEmptyDaysInTheAverage) {
    writeDays({0, 3600, 1800});
    auto s = series();
    EXPECT_EQ(s.totalFocusTime(), 5400);
    EXPECT_EQ(s.maxFocusTime(), 3600);
    EXPECT_EQ(s.averageFocusTime(), 2700);
    EXPECT_EQ(s.chartPoints(), (std::vector<Point>{{2, 3600}, {3, 1800}}));

    writeDays({});
    auto empty = series();
    EXPECT_EQ(empty.totalFocusTime(), 0);
    EXPECT_EQ(empty.maxFocusTime(), 0);
    EXPECT_EQ(empty.averageFocusTime(), 0);
    EXPECT_TRUE(empty.chartPoints().empty());
}

TEST_F(FocusOfDaysEntryTests, ChartScaleAndLabels) {
    struct Case {
        const char* name;
        std::vector<double> days;
        std::optional<dorvane::WidgetFocusGoal> goal;
        bool isSmall;
        bool standBy;
        double top, unit;
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases = {
        {"no data", {}, std::nullopt, false, false, 600, 300, {"0S", "5M", "10M"}},
        {"largest day 5000 s", {5000, 100}, std::nullopt, false, false, 5400, 1800, {"0S", "30M", "1H", "1H30M"}},
        {"goal 7200 s",
         {3600},
         dorvane::WidgetFocusGoal{7200, true},
         false,
         false,
         9000,
         1800,
         {"0S", "30M", "1H", "1H30M", "2H"}},
        {"small", {3600}, dorvane::WidgetFocusGoal{7200, true}, true, false, 10800, 3600, {}},
        {"small in StandBy", {3600}, dorvane::WidgetFocusGoal{7200, true}, true, true, 10800, 3600, {"0S", "1H", "2H"}},
        {"limit 3600 s",
         {3600},
         dorvane::WidgetFocusGoal{3600, false},
         false,
         false,
         5400,
         1800,
         {"0S", "30M", "1H", "1H30M"}},
        {"small, under an hour", {1000}, std::nullopt, true, true, 1200, 600, {"0S", "10M", "20M"}},
    };
    for (const auto& c : cases) {
        writeDays(c.days, c.goal);
        auto s = series();
        s.widgetEnvironment.isStandBy = c.standBy;
        auto scale = s.chartScale(c.isSmall);
        EXPECT_EQ(scale.bottom, 0) << c.name;
        EXPECT_EQ(scale.top, c.top) << c.name;
        EXPECT_EQ(scale.unit, c.unit) << c.name;
        std::vector<std::string> labels;
        for (double value : s.axisLabelValues(c.isSmall))
            labels.push_back(FocusOfDaysEntrySignleTag::axisLabelText(value));
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

TEST_F(FocusOfDaysEntryTests, AxisLabelTexts) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0S"},       {45, "45S"},    {300, "5M"},  {3600, "1H"},
        {5400, "1H30M"}, {3661, "1H1M"}, {7200, "2H"}, {90000, "25H"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FocusOfDaysEntrySignleTag::axisLabelText(seconds), text) << seconds;
}

TEST_F(FocusOfDaysEntryTests, AxisLabelsReadTheSameOnTheDayTheClocksGoForward) {
    // 31 March 2024 in Berlin has 23 hours: 02:00 became 03:00. A label made from the
    // clock time of today's start plus the value would read 3H, 3H30M and 4H for the
    // values 2H, 2H30M and 3H on this day.
    useRegion("Europe/Berlin", "de_DE");
    clock->set(local(2024, 3, 31, 12));
    ASSERT_EQ(dorvane::dateTime(7200), local(2024, 3, 31, 3));  // the clock time such a label would read
    writeDays({10000});
    auto s = series();
    std::vector<std::string> labels;
    for (double value : s.axisLabelValues(false)) labels.push_back(FocusOfDaysEntrySignleTag::axisLabelText(value));
    EXPECT_EQ(labels, (std::vector<std::string>{"0S", "1H", "2H", "3H"}));
    EXPECT_EQ(FocusOfDaysEntrySignleTag::axisLabelText(9000), "2H30M");
}

TEST_F(FocusOfDaysEntryTests, GoalReachedDaysCountUpToTheEndOfToday) {
    useRegion("UTC", "en_US");
    clock->set(Date(86400.0 * 3 + 3600));  // during the fourth day
    writeDays({4000, 3600, 100, 0, 5000}, dorvane::WidgetFocusGoal{3600, true});
    EXPECT_EQ(series().goalReachedDays(), 2);  // the fifth day is after today

    writeDays({0, 3600, 5000}, dorvane::WidgetFocusGoal{3600, false});
    EXPECT_EQ(series().goalReachedDays(), 2);  // the empty day and the day at the limit

    writeDays({4000, 3600});
    EXPECT_EQ(series().goalReachedDays(), 0);  // no goal
}

TEST_F(FocusOfDaysEntryTests, AnUnknownTagHasNoIconNoGoalAndZeroDays) {
    writeDays({600}, dorvane::WidgetFocusGoal{3600, true});
    auto s = series(DateRange::weekly, "gone");
    EXPECT_EQ(s.tagId, "gone");
    EXPECT_FALSE(s.focusTimeOfDays.goal());
    EXPECT_FALSE(s.focusTimeOfDays.tagIcon());
    EXPECT_EQ(s.totalFocusTime(), 0);
    auto known = series();
    EXPECT_TRUE(known.isGoal());
    EXPECT_TRUE(known.focusTimeOfDays.tagIcon());
}

TEST_F(FocusOfDaysEntryTests, AMonthReadsTheMonthsDays) {
    writeDays({100, 200, 300}, std::nullopt, true);
    auto month = series(DateRange::monthly);
    EXPECT_TRUE(month.isMonth());
    EXPECT_EQ(month.totalFocusTime(), 600);
    EXPECT_EQ(series(DateRange::weekly).totalFocusTime(), 0);
    EXPECT_EQ(series(DateRange::unknown).totalFocusTime(), 0);  // raw 0 reads as a week
}

TEST_F(FocusOfDaysEntryTests, DarkStylingAndSuffix) {
    auto s = series();
    struct Case {
        WidgetTheme theme;
        bool standBy;
        platform::ColorScheme scheme;
        bool dark;
        const char* suffix;
    };
    using platform::ColorScheme;
    for (const auto& c : std::vector<Case>{{WidgetTheme::light, true, ColorScheme::light, true, "-dark"},
                                           {WidgetTheme::light, false, ColorScheme::dark, false, "-light"},
                                           {WidgetTheme::dark, false, ColorScheme::light, true, "-dark"},
                                           {WidgetTheme::system, false, ColorScheme::dark, true, ""},
                                           {WidgetTheme::unknown, false, ColorScheme::light, false, ""}}) {
        s.configurationTheme = c.theme;
        s.widgetEnvironment.isStandBy = c.standBy;
        EXPECT_EQ(s.isDarkStyled(c.scheme), c.dark);
        EXPECT_EQ(s.colorSuffix(), c.suffix);
    }
}
