// The screen-time-of-days views on the laid-out tree: the family switch and its
// links (an unknown family draws the small view), the panels of the large and
// extra-large widgets with their own links, the summary texts ("--" without an
// average, totals by period, clock times), the medium layout of a figure without a
// total, StandBy and accented looks.
#include <tuple>

#include "core/Modules/Settings/Settings.hpp"
#include "shared/AppGroupKeys.hpp"
#include "widgets/screentime/ScreenTimeFixture.hpp"
#include "widgets/screentime/ScreenTimeOfDaysWidget.hpp"
#include "widgets/shell/WidgetAssets.hpp"

using dorvane::DateRange;
using dorvane::ScreenTimeOfDaysEntry;
using dorvane::ScreenTimeOfDaysWidget;
using platform::ColorScheme;
using platform::WidgetFamily;
using screentimetest::Look;
using screentimetest::ParsedLink;
namespace query = platform::query;

namespace {

class ScreenTimeOfDaysViewTests : public screentimetest::ScreenTimeWidgetTest {
protected:
    void SetUp() override {
        ScreenTimeWidgetTest::SetUp();
        screentimetest::writeFixtureSuite();
    }
    static ScreenTimeOfDaysEntry entryWith(std::vector<std::pair<std::string, DateRange>> items) {
        dorvane::ScreenTimeOfDaysConfigurationIntent intent;
        std::vector<dorvane::ScreenTimeWidgetDataTypeWithDateRange> chart;
        for (const auto& [id, range] : items) {
            dorvane::ScreenTimeWidgetDataTypeWithDateRange item(id, id + " title");
            item.setDataID(id);
            item.setDataName(id + " title");
            item.setDateRange(range);
            chart.push_back(item);
        }
        intent.setChartItems(chart);
        return ScreenTimeOfDaysEntry(platform::Date::now(), intent);
    }
    static platform::RenderedWidget drawn(const ScreenTimeOfDaysEntry& entry, const Look& look) {
        return screentimetest::draw(ScreenTimeOfDaysWidget::content(entry), look);
    }
    static std::string shown(const platform::ResolvedNode& root, const std::string& identifier) {
        const auto* node = query::findOne(root, query::identifier(identifier));
        return node ? query::shownText(*node) : "(none)";
    }
};

TEST_F(ScreenTimeOfDaysViewTests, FamilySwitchAndWidgetLinks) {
    auto entry = entryWith({{"pickups", DateRange::monthly}, {"sleepTime", DateRange::weekly}});
    struct Case {
        Look look;
        const char* view;
        std::optional<std::string> widgetFamily;  // of the widget URL; none: no widget URL
    } cases[] = {
        {{WidgetFamily::systemSmall}, "ScreenTimeOfDaysWidget.SmallEntryView", "small"},
        {{WidgetFamily::systemMedium}, "ScreenTimeOfDaysWidget.MediumEntryView", "medium"},
        {{WidgetFamily::systemSmall, ColorScheme::dark, true}, "ScreenTimeOfDaysWidget.SmallEntryView", "stand_by"},
        {{WidgetFamily::systemLarge}, "ScreenTimeOfDaysWidget.LargeEntryView", std::nullopt},
        {{WidgetFamily::systemExtraLarge}, "ScreenTimeOfDaysWidget.ExtraLargeEntryView", std::nullopt},
        {{WidgetFamily::accessoryRectangular}, "ScreenTimeOfDaysWidget.SmallEntryView", "rectangular"},
    };
    for (const auto& c : cases) {
        auto tree = drawn(entry, c.look).tree;
        EXPECT_FALSE(query::findAll(tree, query::component(c.view)).empty()) << c.look.name();
        auto url = screentimetest::widgetURLOf(tree);
        if (!c.widgetFamily) {
            EXPECT_FALSE(url) << c.look.name();
            continue;
        }
        ASSERT_TRUE(url) << c.look.name();
        EXPECT_EQ(*url, (ParsedLink{"view-screen-time",
                                    {{"type", "pickups"},
                                     {"dateRange", "month"},
                                     {"widget_name", "ScreenTimeOfDaysWidget"},
                                     {"widget_family", *c.widgetFamily}}}))
            << c.look.name();
    }
}

TEST_F(ScreenTimeOfDaysViewTests, PanelsLinkToTheirOwnFigure) {
    auto two = entryWith({{"pickups", DateRange::monthly}, {"sleepTime", DateRange::weekly}});
    for (auto [family, name] :
         {std::pair{WidgetFamily::systemLarge, "large"}, std::pair{WidgetFamily::systemExtraLarge, "extra_large"}}) {
        auto tree = drawn(two, {family}).tree;
        EXPECT_EQ(screentimetest::linkOf(tree, "panel.first"), (ParsedLink{"view-screen-time",
                                                                           {{"type", "pickups"},
                                                                            {"dateRange", "month"},
                                                                            {"widget_name", "ScreenTimeOfDaysWidget"},
                                                                            {"widget_family", name}}}));
        auto second = screentimetest::linkOf(tree, "panel.second");
        ASSERT_TRUE(second);
        EXPECT_EQ(second->query.at("type"), "sleepTime");
        EXPECT_EQ(second->query.at("dateRange"), "week");
        EXPECT_EQ(shown(tree, "panel.second").find("sleepTime title"), 0u);
    }
    // One item: both panels show it; the extra-large widget's left half is today's large view.
    auto one = drawn(entryWith({{"walkingLife", DateRange::unknown}}), {WidgetFamily::systemExtraLarge}).tree;
    EXPECT_EQ(screentimetest::linkOf(one, "panel.first"), screentimetest::linkOf(one, "panel.second"));
    EXPECT_EQ(screentimetest::linkOf(one, "panel.first")->query.at("dateRange"), "week");
    EXPECT_FALSE(query::findAll(one, query::component("ScreenTimeTodayWidget.LargeEntryView")).empty());
    EXPECT_EQ(screentimetest::linkOf(one, "slot.0")->query.at("widget_family"), "extra_large");
}

// A title too wide for the text column takes a second line, with or without a
// total beside its icon, rather than being cut or shrunk by the spacers around it:
// every title is drawn whole at full size.
TEST_F(ScreenTimeOfDaysViewTests, PanelTitlesTakeASecondLineRatherThanBeingCut) {
    const auto intent = screentimetest::weekAndMonthIntent();
    const ScreenTimeOfDaysEntry entry(platform::Date::now(), intent);
    for (const Look& look : {Look{WidgetFamily::systemMedium}, Look{WidgetFamily::systemLarge},
                             Look{WidgetFamily::systemExtraLarge, ColorScheme::dark, true}}) {
        auto tree = drawn(entry, look).tree;
        auto titles = query::findAll(tree, query::identifier("title"));
        ASSERT_EQ(titles.size(), look.family == WidgetFamily::systemMedium ? 1u : 2u) << look.name();
        for (const auto* title : titles) {
            const auto* text = query::findAll(*title, query::kind("Text")).front();
            const std::string where = look.name() + " " + query::shownText(*title);
            EXPECT_DOUBLE_EQ(text->textSetting.scale, 1) << where;
            EXPECT_EQ(query::dump(*text).value("truncated", true), false) << where;
        }
    }
}

TEST_F(ScreenTimeOfDaysViewTests, SummariesOfTheMediumView) {
    dorvane::Settings::setWeekStartsFromMonday(true);
    // Screen time this month (only 1 May is kept): total and average alike.
    auto month = drawn(entryWith({{"screenTime", DateRange::monthly}}), {WidgetFamily::systemMedium}).tree;
    EXPECT_EQ(shown(month, "total"), "Monthly Total 2H55M");
    EXPECT_EQ(shown(month, "average"), "Daily Avg. 2H55M");
    EXPECT_EQ(shown(month, "title"), "screenTime title");
    // Range unset reads as the week; pickups 75, 40, 47.
    auto week = drawn(entryWith({{"pickups", DateRange::unknown}}), {WidgetFamily::systemMedium}).tree;
    EXPECT_EQ(shown(week, "total"), "Weekly Total 162 times");
    EXPECT_EQ(shown(week, "average"), "Daily Avg. 54 times");
    // First pickup has no total: the icon above the title, no total block, the average kept 7 points up.
    auto first = drawn(entryWith({{"firstPickup", DateRange::weekly}}), {WidgetFamily::systemMedium}).tree;
    EXPECT_EQ(shown(first, "total"), "(none)");
    const auto* icon = query::findOne(first, query::identifier("icon"));
    const auto* title = query::findOne(first, query::identifier("title"));
    ASSERT_TRUE(icon && title);
    EXPECT_LT(icon->frame.origin.y + icon->frame.size.height, title->frame.origin.y + 1);
    // 07:10, 06:30 and 06:40 average to 06:46:40.
    EXPECT_EQ(shown(first, "average"), "Daily Avg. 06:46AM");
}

TEST_F(ScreenTimeOfDaysViewTests, AnAbsentAverageReadsTwoDashes) {
    dorvane::AppGroupKeys::screenTimeThisWeek().reset();
    auto tree = drawn(entryWith({{"bestBreak", DateRange::weekly}}), {WidgetFamily::systemSmall}).tree;
    EXPECT_EQ(shown(tree, "average"), "--");
    const auto* average = query::findOne(tree, query::identifier("average"));
    EXPECT_EQ(query::font(*average), platform::Font::systemFont(22, platform::Font::Weight::bold));
}

TEST_F(ScreenTimeOfDaysViewTests, SmallViewInStandByAndAccented) {
    auto entry = entryWith({{"screenTime", DateRange::weekly}});
    auto plain = drawn(entry, {WidgetFamily::systemSmall}).tree;
    auto standBy = drawn(entry, {WidgetFamily::systemSmall, ColorScheme::dark, true}).tree;
    const auto* plainTitle = query::findOne(plain, query::identifier("title"));
    const auto* standByTitle = query::findOne(standBy, query::identifier("title"));
    EXPECT_EQ(query::font(*plainTitle), platform::Font::systemFont(15, platform::Font::Weight::medium));
    EXPECT_EQ(query::font(*standByTitle), platform::Font::systemFont(15, platform::Font::Weight::semibold));
    // Inset by 15 points, 7 in StandBy.
    EXPECT_DOUBLE_EQ(plainTitle->frame.origin.x, 15);
    EXPECT_DOUBLE_EQ(standByTitle->frame.origin.x, 7);
    EXPECT_EQ(query::font(*query::findOne(standBy, query::identifier("average"))),
              platform::Font::systemFont(27, platform::Font::Weight::bold));
    // StandBy draws the dark text colour whatever the scheme.
    EXPECT_EQ(query::foregroundColor(*standByTitle),
              dorvane::WidgetAssets::color("text-dark").resolvedColor(platform::TraitCollection{}));

    // Accented: the "Daily Avg." label at opacity 0.4.
    auto accented = drawn(entry, {WidgetFamily::systemSmall, ColorScheme::light, false, true}).tree;
    const auto* label = query::findOne(accented, query::text("Daily Avg."));
    ASSERT_TRUE(label);
    bool faded = false;
    for (const auto* node = label; node; node = node->parent)
        if (const auto* opacity = std::get_if<platform::nodes::Opacity>(&node->data)) faded = opacity->value == 0.4;
    EXPECT_TRUE(faded);
}

TEST_F(ScreenTimeOfDaysViewTests, ClockTimeSummaryOnTheDayTheClocksChange) {
    // Berlin, Sunday 31 March 2024, when 02:00 becomes 03:00. The days before had
    // their first pickup at 07:00; read off today's shortened clock their average
    // would show 08:00.
    platform::TimeZone::setCurrent(platform::TimeZone("Europe/Berlin"));
    clock->set(platform::Date::fromUnix(1711875600.0));  // 11:00 CEST
    std::vector<dorvane::ScreenTimeToday> days;
    for (int d = 3; d >= 1; --d) {
        const platform::Date start = platform::Date::fromUnix(1711839600.0 - d * 86400.0);  // 00:00 CET
        auto day = screentimetest::emptyDay(start);
        day.firstPickupDate = start + 25200;
        days.push_back(day);
    }
    dorvane::AppGroupKeys::screenTimeThisWeek().set(dorvane::ScreenTimeOfDays(days));
    auto tree = drawn(entryWith({{"firstPickup", DateRange::weekly}}), {WidgetFamily::systemSmall}).tree;
    EXPECT_EQ(shown(tree, "average"), "07:00AM");
}

}  // namespace
