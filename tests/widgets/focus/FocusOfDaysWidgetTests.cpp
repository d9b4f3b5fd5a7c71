#include <gtest/gtest.h>

#include "FocusViewSupport.hpp"
#include "core/Extensions/Colors.hpp"
#include "widgets/focus/FocusOfDaysWidget.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"

using dorvane::DateRange;
using dorvane::FocusOfDaysEntry;
using dorvane::FocusOfDaysEntrySignleTag;
using dorvane::FocusOfDaysWidget;
using dorvane::FocusTimeOfDaysConfigurationIntent;
using dorvane::FocusWidgetTag;
using dorvane::WidgetTheme;
using focustest::Look;
using platform::WidgetFamily;
namespace query = platform::query;
using Pairs = std::map<std::string, std::string>;

namespace {

class FocusOfDaysWidgetTests : public focustest::FocusWidgetTest {
protected:
    static FocusTimeOfDaysConfigurationIntent configured(std::vector<std::pair<std::string, DateRange>> charts,
                                                         WidgetTheme theme = WidgetTheme::system) {
        FocusTimeOfDaysConfigurationIntent intent;
        intent.setTheme(theme);
        std::vector<dorvane::FocusWidgetTagWithDateRange> options;
        for (const auto& [id, range] : charts)
            options.push_back(
                (id == "total" ? FocusWidgetTag::totalTag() : FocusWidgetTag(id, id)).withDateRange(range));
        intent.setChartTags(options);
        return intent;
    }
    static FocusOfDaysEntry entry(const FocusTimeOfDaysConfigurationIntent& intent) {
        return FocusOfDaysEntry(platform::Date::now(), intent);
    }
    static std::vector<platform::URL> links(const platform::ResolvedNode& root, const char* kind) {
        std::vector<platform::URL> urls;
        for (const auto* node : query::findAll(root, query::kind(kind))) urls.push_back(*query::linkURL(*node));
        return urls;
    }
};

}  // namespace

TEST_F(FocusOfDaysWidgetTests, SeriesLinksNameTheTagOrAllAndTheRange) {
    focustest::writeFixtureSuite();
    struct Case {
        std::string tag;
        DateRange range;
        WidgetFamily family;
        Look look;
        Pairs expected;
    };
    const std::vector<Case> cases = {
        {"total",
         DateRange::weekly,
         WidgetFamily::systemSmall,
         Look::light,
         {{"tagId", "All"}, {"dateRange", "week"}, {"widget_name", "FocusOfDaysWidget"}, {"widget_family", "small"}}},
        {"work",
         DateRange::monthly,
         WidgetFamily::systemMedium,
         Look::light,
         {{"tagId", "work"},
          {"dateRange", "month"},
          {"widget_name", "FocusOfDaysWidget"},
          {"widget_family", "medium"}}},
        {"read",
         DateRange::unknown,
         WidgetFamily::systemSmall,
         Look::standBy,
         {{"tagId", "read"},
          {"dateRange", "week"},
          {"widget_name", "FocusOfDaysWidget"},
          {"widget_family", "stand_by"}}},
    };
    for (const auto& c : cases) {
        auto root = tree(FocusOfDaysWidget::content(entry(configured({{c.tag, c.range}, {"gym", DateRange::weekly}}))),
                         c.family, c.look);
        auto urls = links(root, "widgetURL");
        ASSERT_EQ(urls.size(), 1u) << c.tag;
        EXPECT_EQ(urls[0].path(), "/view-focus-time");
        EXPECT_EQ(queryOf(urls[0]), c.expected) << c.tag;
    }
}

TEST_F(FocusOfDaysWidgetTests, FamiliesAndTheFamilySwitch) {
    focustest::writeFixtureSuite();
    auto e = entry(configured({{"work", DateRange::monthly}, {"total", DateRange::weekly}}));
    auto small = tree(FocusOfDaysWidget::content(e), WidgetFamily::systemSmall);
    EXPECT_TRUE(query::findOne(small, query::component("FocusOfDaysWidget.SmallEntryView")));
    EXPECT_EQ(queryOf(links(small, "widgetURL").at(0))["dateRange"], "month");  // the first option only
    EXPECT_EQ(query::shownText(*query::findOne(small, query::identifier("period"))), "This Month");

    auto large = tree(FocusOfDaysWidget::content(e), WidgetFamily::systemLarge);
    EXPECT_TRUE(links(large, "widgetURL").empty());
    auto panels = links(large, "link");
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(queryOf(panels[0]), (Pairs{{"tagId", "work"},
                                         {"dateRange", "month"},
                                         {"widget_name", "FocusOfDaysWidget"},
                                         {"widget_family", "large"}}));
    EXPECT_EQ(queryOf(panels[1]), (Pairs{{"tagId", "All"},
                                         {"dateRange", "week"},
                                         {"widget_name", "FocusOfDaysWidget"},
                                         {"widget_family", "large"}}));

    // An unknown family draws the small layout without a link; so does extra large before iOS 15.
    auto inlineFamily = tree(FocusOfDaysWidget::content(e), WidgetFamily::accessoryInline);
    EXPECT_TRUE(query::findOne(inlineFamily, query::component("FocusOfDaysWidget.SmallEntryView")));
    EXPECT_TRUE(links(inlineFamily, "widgetURL").empty());
    EXPECT_TRUE(links(inlineFamily, "link").empty());

    useSystem("14.8");
    auto configuration = FocusOfDaysWidget{"FocusTimeOfDaysWidget"}.body();
    EXPECT_EQ(
        configuration.families(),
        (std::vector<WidgetFamily>{WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge}));
    EXPECT_FALSE(configuration.contentMarginsAreDisabled());
    useSystem("16.0");
    EXPECT_EQ(FocusOfDaysWidget{"FocusTimeOfDaysWidget"}.body().families().back(), WidgetFamily::systemExtraLarge);
    EXPECT_FALSE(FocusOfDaysWidget{"FocusTimeOfDaysWidget"}.body().contentMarginsAreDisabled());
    useSystem("17.0");
    configuration = FocusOfDaysWidget{"FocusTimeOfDaysWidget"}.body();
    EXPECT_TRUE(configuration.contentMarginsAreDisabled());
    EXPECT_EQ(configuration.kind(), "FocusTimeOfDaysWidget");
    EXPECT_EQ(configuration.intentKind(), "FocusTimeOfDaysConfigurationIntent");
    EXPECT_EQ(configuration.displayName(), "FocusWeek.Widget.Title");
    EXPECT_EQ(configuration.description(), "FocusWeek.Widget.Description");
}

TEST_F(FocusOfDaysWidgetTests, OneChartOptionFillsBothPanelsAlike) {
    focustest::writeFixtureSuite();
    auto large =
        tree(FocusOfDaysWidget::content(entry(configured({{"gym", DateRange::weekly}}))), WidgetFamily::systemLarge);
    auto panels = links(large, "link");
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_TRUE(query::sameURL(panels[0], panels[1]));
    EXPECT_EQ(queryOf(panels[0])["tagId"], "gym");
}

TEST_F(FocusOfDaysWidgetTests, TheExtraLargeLayoutPutsTheStartFocusPanelBesideTheSeries) {
    focustest::writeFixtureSuite();
    auto e = entry(configured({{"work", DateRange::weekly}, {"total", DateRange::monthly}}));
    auto root = tree(FocusOfDaysWidget::content(e), WidgetFamily::systemExtraLarge, Look::light);
    auto widgetURLs = links(root, "widgetURL");
    ASSERT_EQ(widgetURLs.size(), 1u);  // the start-focus panel opens the focus view
    EXPECT_EQ(widgetURLs[0].path(), "/view-focus-time");
    EXPECT_EQ(queryOf(widgetURLs[0]), (Pairs{{"widget_name", "FocusOfDaysWidget"}, {"widget_family", "extra_large"}}));
    const auto* large = query::findOne(root, query::component("StartFocusWidget.LargeEntryView"));
    ASSERT_TRUE(large);
    EXPECT_TRUE(query::findAll(*large, query::component("GradientView")).empty());  // no background of its own
    // Its own links still name the start-focus widget, in the extra-large family.
    auto cell = query::findOne(root, query::identifier("tag.work"));
    ASSERT_TRUE(cell);
    auto cellURL = *query::linkURL(*query::findAll(*cell, query::kind("link")).front());
    EXPECT_EQ(queryOf(cellURL),
              (Pairs{{"tagId", "work"}, {"widget_name", "StartFocusWidget"}, {"widget_family", "extra_large"}}));
    auto panels = query::findAll(root, [](const platform::ResolvedNode& n) {
        return std::holds_alternative<platform::nodes::Identifier>(n.data) &&
               std::get<platform::nodes::Identifier>(n.data).identifier.rfind("panel.", 0) == 0;
    });
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(queryOf(*query::linkURL(*query::findAll(*panels[1], query::kind("link")).front()))["dateRange"], "month");
}

TEST_F(FocusOfDaysWidgetTests, MediumAloneAndAsAPanel) {
    focustest::writeFixtureSuite();
    auto e = entry(configured({{"work", DateRange::weekly}}, WidgetTheme::light));
    auto alone = tree(FocusOfDaysWidget::content(e), WidgetFamily::systemMedium);
    EXPECT_TRUE(query::findOne(alone, query::identifier("chartPanel")));
    EXPECT_FALSE(query::findOne(alone, query::identifier("panel")));
    EXPECT_EQ(query::findAll(alone, query::component("GradientView")).size(), 1u);
    EXPECT_EQ(query::shownText(*query::findOne(alone, query::identifier("goalReachedDays"))), "1d");
    EXPECT_EQ(query::shownText(*query::findOne(alone, query::identifier("total"))), "4h30m");

    auto large = tree(FocusOfDaysWidget::content(e), WidgetFamily::systemLarge);
    EXPECT_FALSE(query::findOne(large, query::identifier("chartPanel")));
    EXPECT_EQ(query::findAll(large, query::identifier("panel")).size(), 2u);
    auto clips = query::findAll(large, query::kind("clipShape"));
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(std::get<platform::nodes::Clip>(clips.front()->data).shape.cornerRadius(), 10);

    // Without a goal: no goal block, the title above in two lines at most.
    auto noGoal =
        tree(FocusOfDaysWidget::content(entry(configured({{"study", DateRange::weekly}}))), WidgetFamily::systemMedium);
    EXPECT_FALSE(query::findOne(noGoal, query::identifier("goalReachedDays")));
    EXPECT_TRUE(query::findOne(*query::findOne(noGoal, query::identifier("title")), query::kind("VStack")));
}

TEST_F(FocusOfDaysWidgetTests, StandByTakesTheDarkThemeEvenOverALightConfiguration) {
    focustest::writeFixtureSuite();
    auto e = entry(configured({{"work", DateRange::weekly}}, WidgetTheme::light));
    auto root = tree(FocusOfDaysWidget::content(e), WidgetFamily::systemMedium, Look::standBy);
    auto title = query::findOne(root, query::text("work"));  // the option's display string
    ASSERT_TRUE(title);
    EXPECT_EQ(*query::foregroundColor(*title), dorvane::WidgetAssets::color("text-dark").dark());
    auto live = e.withEnvironment({platform::ColorScheme::dark, false, true});
    EXPECT_EQ(FocusOfDaysWidget::displayTheme(live.weeklyEntry), WidgetTheme::dark);
    EXPECT_EQ(FocusOfDaysWidget::displayTheme(live), WidgetTheme::dark);
    EXPECT_EQ(FocusOfDaysWidget::displayTheme(e), WidgetTheme::light);
    EXPECT_EQ(live.weeklyEntry.colorSuffix(), "-dark");

    auto small = tree(FocusOfDaysWidget::content(e), WidgetFamily::systemSmall, Look::standBy);
    const auto* total = query::findOne(small, query::identifier("total"));
    EXPECT_EQ(query::font(*total)->pointSize(), 27);
    const auto* stack = query::findOne(small, query::component("FocusOfDaysWidget.SmallEntryView"));
    // The stack's own padding comes first, right under the container background.
    auto paddings = query::findAll(*stack, query::kind("padding"));
    ASSERT_FALSE(paddings.empty());
    EXPECT_EQ(std::get<platform::nodes::Padding>(paddings.front()->data).insets,
              platform::EdgeInsets::on(platform::Edges::all, 7));
}

TEST_F(FocusOfDaysWidgetTests, ChartDescriptions) {
    using dorvane::ChartView;
    focustest::writeTags({focustest::tag("G", "Goal", std::nullopt, dorvane::WidgetFocusGoal{7200, true}),
                          focustest::tag("L", "Limit", std::nullopt, dorvane::WidgetFocusGoal{3600, false})});
    focustest::writeWeek({focustest::day(focustest::fixtureDay(20), {{"G", 3600}, {"L", 3600}}),
                          focustest::day(focustest::fixtureDay(21), {{"G", 0}, {"L", 1200}})});
    auto series = [](const char* id, DateRange range = DateRange::weekly) {
        return FocusOfDaysEntrySignleTag(platform::Date::now(), WidgetTheme::light, range, FocusWidgetTag(id, id));
    };
    auto goal = series("G");
    auto medium = *goal.chartView(false, platform::ColorScheme::light);
    EXPECT_EQ(medium.dataSource.yAxis, (ChartView::ClosedRange{0, 9000}));
    ASSERT_EQ(medium.dataSource.yLabels.size(), 5u);
    EXPECT_EQ(medium.dataSource.yLabels[4].text, "2H");
    EXPECT_EQ(medium.dataSource.yLabels[4].minWidth, 35);
    EXPECT_EQ(medium.dataSource.baseline, 7200);
    EXPECT_EQ(medium.dataSource.averageLine, 3600);
    EXPECT_EQ(medium.dataSource.averageTitle, "Avg.");
    EXPECT_EQ(medium.dataSource.baselineTitle, "Goal");
    EXPECT_EQ(medium.dataSource.values, (std::vector<platform::Point>{{1, 3600}}));
    EXPECT_EQ(medium.dataSource.xPlaceholders.size(), 7u);
    const auto* bars = medium.chart.barConfiguration();
    ASSERT_TRUE(bars);
    EXPECT_TRUE(bars->highlightIfEqualToBaseline);
    EXPECT_EQ(bars->barHighlightColor, dorvane::Colors::highlightCool());
    EXPECT_EQ(bars->barSpacing, 10);
    EXPECT_EQ(bars->barCornerRadiusPercent, 0.5);
    EXPECT_EQ(bars->barBackgroundHeight, ChartView::BarBackgroundHeight::minimum);
    EXPECT_EQ(medium.style.xAxisLabelFont.pointSize(), 10);
    EXPECT_EQ(medium.style.baselineColor.light().alpha, 0.8);

    auto small = *goal.chartView(true, platform::ColorScheme::light);
    EXPECT_EQ(small.dataSource.yAxis, (ChartView::ClosedRange{0, 10800}));
    EXPECT_TRUE(small.dataSource.yLabels.empty());
    EXPECT_FALSE(small.dataSource.averageTitle);
    EXPECT_FALSE(small.dataSource.baselineTitle);
    EXPECT_EQ(small.chart.barConfiguration()->barSpacing, 13);

    auto limit = *series("L").chartView(false, platform::ColorScheme::light);
    EXPECT_EQ(limit.dataSource.baselineTitle, "Limit");
    EXPECT_FALSE(limit.chart.barConfiguration()->highlightIfEqualToBaseline);
    EXPECT_EQ(limit.chart.barConfiguration()->barColor, dorvane::Colors::highlightCool());
    EXPECT_EQ(limit.chart.barConfiguration()->barHighlightColor, dorvane::Colors::highlight());
    EXPECT_EQ(limit.style.baselineColor.light().alpha, 0.5);

    auto standBy = series("G");
    standBy.widgetEnvironment.isStandBy = true;
    auto teal = *standBy.chartView(true, platform::ColorScheme::light);
    EXPECT_EQ(teal.dataSource.yLabels.size(), 3u);
    EXPECT_FALSE(teal.dataSource.yLabels[0].minWidth);
    EXPECT_EQ(teal.chart.barConfiguration()->barHighlightColor,
              platform::DynamicColor(dorvane::WidgetColors::widgetTeal()));
    EXPECT_EQ(teal.chart.barConfiguration()->barSpacing, 10);
    EXPECT_EQ(teal.style.baselineColor, platform::DynamicColor(dorvane::WidgetColors::widgetTeal()));

    focustest::writeMonth({focustest::day(focustest::fixtureDay(1), {{"G", 600}})});
    auto month = *series("G", DateRange::monthly).chartView(false, platform::ColorScheme::light);
    EXPECT_EQ(month.style.xAxisLabelFont.pointSize(), 9);
    EXPECT_EQ(month.chart.barConfiguration()->barSpacing, 2);
    EXPECT_EQ(month.dataSource.xPlaceholders.size(), 31u);  // May
    EXPECT_EQ(series("G", DateRange::monthly)
                  .chartView(true, platform::ColorScheme::light)
                  ->chart.barConfiguration()
                  ->barSpacing,
              1);

    focustest::writeWeek({});
    auto empty = *series("total").chartView(false, platform::ColorScheme::light);
    EXPECT_EQ(empty.dataSource.yAxis, (ChartView::ClosedRange{0, 600}));
    EXPECT_FALSE(empty.dataSource.baseline);
    EXPECT_FALSE(empty.dataSource.baselineTitle);
    EXPECT_EQ(empty.dataSource.averageLine, 0);
}

TEST_F(FocusOfDaysWidgetTests, ProviderGivesOneEntryAndAPlaceholderOfTheAllTagsWeek) {
    focustest::writeFixtureSuite();
    FocusOfDaysWidget::Provider provider;
    auto placeholder = provider.placeholder({});
    EXPECT_FALSE(placeholder.weeklyEntry.tagId);
    EXPECT_EQ(placeholder.monthlyEntry.dateRange, DateRange::weekly);
    std::optional<platform::Timeline<FocusOfDaysEntry>> timeline;
    provider.getTimeline(configured({{"work", DateRange::monthly}}), {}, [&](auto t) { timeline = std::move(t); });
    ASSERT_EQ(timeline->entries.size(), 1u);
    EXPECT_EQ(timeline->entries[0].date, platform::Date::now());
    EXPECT_EQ(timeline->entries[0].weeklyEntry.tagId, "work");
    EXPECT_EQ(timeline->policy, platform::TimelineReloadPolicy::atEnd());
}
