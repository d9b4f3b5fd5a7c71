// The focus-summary widget's provider and the rules its family views share:
// period texts and link periods, display theme and colour suffix, deep links.
#include <gtest/gtest.h>

#include "FocusSummaryTestSupport.hpp"
#include "platform/foundation/Clock.hpp"
#include "widgets/focus/FocusSummaryWidget.hpp"

using dorvane::AppGroupKeys;
using dorvane::FocusSummaryWidget;
using dorvane::FocusSummaryWidgetEntry;
using dorvane::RicherDateRange;
using dorvane::StatisticsDateRange;
using dorvane::WidgetTheme;
using focussummarytest::configuration;
using focussummarytest::day;
using focussummarytest::parse;
using platform::WidgetFamily;

namespace {

class FocusSummaryWidgetTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        AppGroupKeys::focusTimeToday().set(day(platform::Date::now(), {{"t", "Today", 60}}));
        AppGroupKeys::focusTimeThisMonth().set({day(platform::Date::now(), {{"m", "Month", 600}})});
    }
    static FocusSummaryWidgetEntry entry(RicherDateRange range, WidgetTheme theme = WidgetTheme::unknown) {
        return {platform::Date::now(), configuration(range, theme)};
    }
};

}  // namespace

TEST_F(FocusSummaryWidgetTests, PeriodTextsAndLinkPeriodsByConfiguredRange) {
    struct Case {
        RicherDateRange range;
        const char* label;
        const char* title;
        StatisticsDateRange link;
    };
    // The unset period (a fresh intent's) is today's throughout: label, title, link and data.
    const Case cases[] = {
        {RicherDateRange::unknown, "Today", "FocusSummary.TodayFocus", StatisticsDateRange::day},
        {RicherDateRange::today, "Today", "FocusSummary.TodayFocus", StatisticsDateRange::day},
        {RicherDateRange::thisWeek, "This Week", "FocusSummary.WeeklyFocus", StatisticsDateRange::week},
        {RicherDateRange::thisMonth, "This Month", "FocusSummary.MonthlyFocus", StatisticsDateRange::month},
        {RicherDateRange::thisYear, "This Year", "FocusSummary.YearlyFocus", StatisticsDateRange::year},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.range));
        EXPECT_EQ(FocusSummaryWidget::periodLabelKey(c.range), c.label);
        EXPECT_EQ(FocusSummaryWidget::periodTitleKey(c.range), c.title);
        EXPECT_EQ(FocusSummaryWidget::linkPeriod(c.range), c.link);
    }
}

TEST_F(FocusSummaryWidgetTests, DisplayThemeAndColourSuffix) {
    struct Case {
        WidgetTheme theme;
        bool standBy;
        WidgetTheme display;
        const char* suffix;
    };
    const Case cases[] = {
        {WidgetTheme::unknown, false, WidgetTheme::unknown, ""},
        {WidgetTheme::system, false, WidgetTheme::system, ""},
        {WidgetTheme::light, false, WidgetTheme::light, "-light"},
        {WidgetTheme::dark, false, WidgetTheme::dark, "-dark"},
        {WidgetTheme::unknown, true, WidgetTheme::dark, "-dark"},
        {WidgetTheme::light, true, WidgetTheme::dark, "-dark"},
    };
    for (const auto& c : cases) {
        auto built = entry(RicherDateRange::today, c.theme);
        built.widgetEnvironment.isStandBy = c.standBy;
        EXPECT_EQ(FocusSummaryWidget::displayTheme(built), c.display);
        EXPECT_EQ(FocusSummaryWidget::colorSuffix(built), c.suffix);
    }
}

TEST_F(FocusSummaryWidgetTests, TheProviderGivesOneEntryAtTheRequestReloadedAtItsEnd) {
    FocusSummaryWidget::Provider provider;
    platform::TimelineProviderContext context;
    context.family = WidgetFamily::systemMedium;

    auto placeholder = provider.placeholder(context);
    EXPECT_EQ(placeholder.date, platform::Date::now());
    EXPECT_EQ(placeholder.configurationTheme, WidgetTheme::unknown);
    EXPECT_EQ(placeholder.dateRange, RicherDateRange::unknown);
    ASSERT_EQ(placeholder.focusOfTags.size(), 1u);
    EXPECT_EQ(placeholder.focusOfTags[0].tagName, "Today");  // today's data under today's label

    std::optional<FocusSummaryWidgetEntry> snapshot;
    provider.getSnapshot(configuration(RicherDateRange::thisMonth, WidgetTheme::dark), context,
                         [&](FocusSummaryWidgetEntry e) { snapshot = e; });
    ASSERT_TRUE(snapshot);  // handed over before returning
    EXPECT_EQ(snapshot->configurationTheme, WidgetTheme::dark);
    EXPECT_EQ(snapshot->focusOfTags[0].tagName, "Month");

    clock->advance(90);
    std::optional<platform::Timeline<FocusSummaryWidgetEntry>> timeline;
    provider.getTimeline(configuration(RicherDateRange::thisMonth), context,
                         [&](platform::Timeline<FocusSummaryWidgetEntry> t) { timeline = t; });
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->entries.size(), 1u);
    EXPECT_EQ(timeline->entries[0].date, testsupport::referenceDate() + 90);
    EXPECT_EQ(timeline->policy, platform::TimelineReloadPolicy::atEnd());
    EXPECT_FALSE(timeline->entries[0].widgetEnvironment.isAccented);
}

TEST_F(FocusSummaryWidgetTests, LinksOfDonutRowsAndListCarryPeriodAndWidgetContext) {
    auto month = entry(RicherDateRange::thisMonth);
    auto donut = parse(FocusSummaryWidget::donutURL(month, WidgetFamily::systemMedium));
    EXPECT_EQ(donut.action, "view-focus-time");
    EXPECT_EQ(donut.query, (std::map<std::string, std::string>{{"tagId", "All"},
                                                               {"dateRange", "month"},
                                                               {"widget_name", "FocusSummaryWidget"},
                                                               {"widget_family", "medium"}}));
    auto row = parse(FocusSummaryWidget::tagURL(month, WidgetFamily::systemExtraLarge, "tag-7"));
    EXPECT_EQ(row.action, "view-focus-time");
    EXPECT_EQ(row.query, (std::map<std::string, std::string>{{"tagId", "tag-7"},
                                                             {"dateRange", "month"},
                                                             {"widget_name", "FocusSummaryWidget"},
                                                             {"widget_family", "extra_large"}}));
    auto list = parse(FocusSummaryWidget::listAreaURL(month, WidgetFamily::systemMedium));
    EXPECT_EQ(list.action, "open-from-widget");
    EXPECT_EQ(list.query,
              (std::map<std::string, std::string>{{"widget_name", "FocusSummaryWidget"}, {"widget_family", "medium"}}));

    auto fresh = entry(RicherDateRange::unknown);
    fresh.widgetEnvironment.isStandBy = true;
    auto standBy = parse(FocusSummaryWidget::donutURL(fresh, WidgetFamily::systemSmall));
    EXPECT_EQ(standBy.query["dateRange"], "day");
    EXPECT_EQ(standBy.query["widget_family"], "stand_by");
}
