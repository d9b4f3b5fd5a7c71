// The focus summary's family views laid out as the system draws them: the derived
// layout (rows from the measured list area, spacing, the donut's share, cell
// sizes), empty rows, deep links, texts and colours, and the widget's declaration.
#include <cmath>

#include <gtest/gtest.h>

#include "FocusSummaryFixtures.hpp"
#include "widgets/focus/FocusSummaryEntryViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"

using dorvane::FocusSummaryWidget;
using dorvane::FocusSummaryWidgetEntry;
using dorvane::RicherDateRange;
using dorvane::WidgetTheme;
using namespace focussummarytest;
using platform::ResolvedNode;
using platform::WidgetFamily;
using Medium = FocusSummaryWidget::MediumEntryView;
using ExtraLarge = FocusSummaryWidget::ExtraLargeEntryView;

namespace {

class FocusSummaryEntryViewTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{18, 0, 0});
    }
    void TearDown() override {
        platform::SystemInfo::reset();
        PlatformTest::TearDown();
    }

    static void storeWeek(const std::vector<double>& seconds) {
        dorvane::AppGroupKeys::focusTimeThisWeek().set({day(platform::Date::now(), tagsWithSeconds(seconds))});
    }
    static FocusSummaryWidgetEntry week(RicherDateRange range = RicherDateRange::thisWeek,
                                        WidgetTheme theme = WidgetTheme::unknown) {
        return {platform::Date::now(), configuration(range, theme)};
    }
    // The family view laid out in a canvas of the family's width and `height`.
    static ResolvedNode layOut(const FocusSummaryWidgetEntry& entry, WidgetFamily family, Look look = Look::light,
                               std::optional<double> height = std::nullopt) {
        platform::Size canvas = platform::widgetCanvasSize(family);
        if (height) canvas.height = *height;
        return laidOut(FocusSummaryWidget::content(entry), family, look, canvas);
    }
    // The canvas height at which the list area is `listHeight` high (the title may
    // wrap differently in another height, so a few rounds).
    static double heightForList(const FocusSummaryWidgetEntry& entry, WidgetFamily family, double listHeight) {
        double height = platform::widgetCanvasSize(family).height;
        for (int round = 0; round < 6; ++round) {
            auto tree = layOut(entry, family, Look::light, height);
            height += listHeight - only(tree, "list").frame.height();
        }
        return height;
    }
    static std::optional<std::string> linkIn(const ResolvedNode& node) {
        const auto* link = platform::query::findOne(
            node, [](const ResolvedNode& n) { return std::holds_alternative<platform::nodes::Link>(n.data); });
        if (!link) return std::nullopt;
        return std::get<platform::nodes::Link>(link->data).url.absoluteString();
    }
    static std::vector<std::string> rowIds(const ResolvedNode& tree) {
        std::vector<std::string> ids;
        for (const auto* node : withIdentifierPrefix(tree, "row."))
            ids.push_back(std::get<platform::nodes::Identifier>(node->data).identifier.substr(4));
        return ids;
    }
};

}  // namespace

TEST_F(FocusSummaryEntryViewTests, RowCountsSpacingAndSplitsByTagCount) {
    EXPECT_EQ(Medium::rows(109), 4u);
    EXPECT_EQ(Medium::rows(27), 1u);
    EXPECT_EQ(Medium::rows(26.9), 0u);
    EXPECT_EQ(Medium::rows(0), 0u);
    EXPECT_EQ(ExtraLarge::rows(269), 6u);
    EXPECT_EQ(ExtraLarge::rows(43.9), 0u);
    struct Case {
        std::size_t tags;
        double mediumSpacing, extraLargeSpacing, donutShare;
        dorvane::FocusSummaryWidgetCell::Size cell;
    };
    using Size = dorvane::FocusSummaryWidgetCell::Size;
    const Case cases[] = {
        {0, 15, 24, 0.5, Size::medium}, {1, 20, 32, 0.64, Size::large}, {2, 20, 32, 0.64, Size::large},
        {3, 15, 32, 0.64, Size::large}, {4, 15, 24, 0.5, Size::medium}, {7, 15, 24, 0.5, Size::medium},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Medium::spacing(c.tags), c.mediumSpacing) << c.tags;
        EXPECT_EQ(ExtraLarge::spacing(c.tags), c.extraLargeSpacing) << c.tags;
        EXPECT_EQ(ExtraLarge::donutShare(c.tags), c.donutShare) << c.tags;
        EXPECT_EQ(ExtraLarge::cellSize(c.tags), c.cell) << c.tags;
    }
}

TEST_F(FocusSummaryEntryViewTests, MediumRowsFollowTheMeasuredListArea) {
    struct Case {
        std::vector<double> seconds;
        double listHeight;
        std::vector<std::string> rows;
        std::size_t placeholders;
    };
    const Case cases[] = {
        {{600, 500, 400, 300, 200, 100}, 109, {"t0", "t1", "t2", "t3"}, 0},
        {{600, 500}, 109, {"t0", "t1"}, 0},
        {{}, 109, {}, 4},
        {{600, 500}, 27, {"t0"}, 0},
        {{}, 27, {}, 1},
        {{600, 500}, 26.9, {}, 0},
        {{}, 26.9, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds.size()) + " tags in " + std::to_string(c.listHeight));
        storeWeek(c.seconds);
        auto entry = week();
        auto tree = layOut(entry, WidgetFamily::systemMedium, Look::light,
                           heightForList(entry, WidgetFamily::systemMedium, c.listHeight));
        ASSERT_NEAR(only(tree, "list").frame.height(), c.listHeight, 1e-6);
        EXPECT_EQ(rowIds(tree), c.rows);
        EXPECT_EQ(withIdentifierPrefix(tree, "placeholder").size(), c.placeholders);
    }
}

TEST_F(FocusSummaryEntryViewTests, MediumRowsStartAtTheTopSpacedByTagCount) {
    for (const auto& [seconds, spacing] :
         {std::pair{std::vector<double>{600, 300}, 20.0}, std::pair{std::vector<double>{600, 300, 100}, 15.0}}) {
        storeWeek(seconds);
        auto tree = layOut(week(), WidgetFamily::systemMedium);
        const auto& list = only(tree, "list");
        const auto& first = only(tree, "row.t0");
        const auto& second = only(tree, "row.t1");
        EXPECT_NEAR(first.frame.minY(), list.frame.minY(), 1e-9);
        EXPECT_NEAR(second.frame.minY() - first.frame.maxY(), spacing, 1e-9);
        // Rows are padded 15 on each side of the list column.
        EXPECT_NEAR(first.frame.width(), list.frame.width(), 1e-9);
        const auto* cell = platform::query::findOne(first, platform::query::component("FocusSummaryWidgetCell"));
        ASSERT_TRUE(cell);
        EXPECT_NEAR(cell->frame.minX() - list.frame.minX(), 15, 1e-9);
    }
    // The donut is a square as high as the widget.
    auto tree = layOut(week(), WidgetFamily::systemMedium);
    const auto& donut = only(tree, "donut");
    EXPECT_NEAR(donut.frame.width(), 155, 1e-9);
    EXPECT_NEAR(donut.frame.height(), 155, 1e-9);
}

TEST_F(FocusSummaryEntryViewTests, ExtraLargeSplitsPaddingAndRowsByTagCount) {
    struct Case {
        std::vector<double> seconds;
        double donutWidth, padding;
        const char* cellSize;
    };
    const Case cases[] = {
        {{600, 500, 400}, 628 * 0.64, 32, "large"},
        {{600, 500, 400, 300}, 628 * 0.5, 24, "medium"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds.size());
        storeWeek(c.seconds);
        auto tree = layOut(week(), WidgetFamily::systemExtraLarge);
        EXPECT_NEAR(only(tree, "donut").frame.width(), c.donutWidth, 1e-9);
        const auto& list = only(tree, "list");
        EXPECT_NEAR(list.frame.width(), 628 - c.donutWidth, 1e-9);
        const auto& title = only(tree, "title");
        EXPECT_NEAR(title.frame.minX() - list.frame.minX(), c.padding, 1e-9);
        const double titleTop = c.padding + (c.seconds.size() <= 3 ? 7 : 0);
        EXPECT_NEAR(title.frame.minY(), titleTop, 1e-9);
        EXPECT_EQ(platform::query::font(title)->pointSize(), 18);
        EXPECT_EQ(rowIds(tree).size(), c.seconds.size());
        const auto* cell =
            platform::query::findOne(only(tree, "row.t0"), platform::query::component("FocusSummaryWidgetCell"));
        EXPECT_NEAR(cell->frame.minX() - list.frame.minX(), c.padding, 1e-9);
        EXPECT_NEAR(only(tree, "row.t1").frame.minY() - only(tree, "row.t0").frame.maxY(), 24, 1e-9);
        // The large cell's marker is 30 points high, the medium one's 14.
        EXPECT_NEAR(only(only(tree, "row.t0"), "marker").frame.height(), c.cellSize == std::string("large") ? 30 : 14,
                    1e-9);
    }

    storeWeek({700, 600, 500, 400, 300, 200, 100});
    auto entry = week();
    auto tree = layOut(entry, WidgetFamily::systemExtraLarge, Look::light,
                       heightForList(entry, WidgetFamily::systemExtraLarge, 269));
    ASSERT_NEAR(only(tree, "list").frame.height(), 269, 1e-6);
    EXPECT_EQ(rowIds(tree), (std::vector<std::string>{"t0", "t1", "t2", "t3", "t4", "t5"}));

    storeWeek({});
    auto empty = layOut(week(), WidgetFamily::systemExtraLarge);
    EXPECT_EQ(withIdentifierPrefix(empty, "placeholder").size(), ExtraLarge::rows(only(empty, "list").frame.height()));
    EXPECT_GT(withIdentifierPrefix(empty, "placeholder").size(), 0u);
}

TEST_F(FocusSummaryEntryViewTests, LinksOfDonutRowsAndListArea) {
    storeWeek({600, 300});
    auto entry = week(RicherDateRange::thisMonth);
    dorvane::AppGroupKeys::focusTimeThisMonth().set({day(platform::Date::now(), tagsWithSeconds({600, 300}))});
    entry = week(RicherDateRange::thisMonth);

    auto medium = layOut(entry, WidgetFamily::systemMedium);
    auto donut = parse(*platform::URL::fromString(*linkIn(only(medium, "donut"))));
    EXPECT_EQ(donut.action, "view-focus-time");
    EXPECT_EQ(donut.query, (std::map<std::string, std::string>{{"tagId", "All"},
                                                               {"dateRange", "month"},
                                                               {"widget_name", "FocusSummaryWidget"},
                                                               {"widget_family", "medium"}}));
    auto row = parse(*platform::URL::fromString(*linkIn(only(medium, "row.t1"))));
    EXPECT_EQ(row.query["tagId"], "t1");
    EXPECT_EQ(row.query["dateRange"], "month");
    // A tap below the rows lands on the list area's own link.
    auto area = platform::query::linkURL(only(medium, "list"));
    ASSERT_TRUE(area);
    auto list = parse(*area);
    EXPECT_EQ(list.action, "open-from-widget");
    EXPECT_EQ(list.query["widget_family"], "medium");

    auto extraLarge = layOut(entry, WidgetFamily::systemExtraLarge, Look::standBy);
    EXPECT_FALSE(platform::query::linkURL(only(extraLarge, "list")));
    auto xlRow = parse(*platform::URL::fromString(*linkIn(only(extraLarge, "row.t0"))));
    EXPECT_EQ(xlRow.query["widget_family"], "stand_by");

    auto small = layOut(entry, WidgetFamily::systemSmall);
    EXPECT_EQ(parse(*platform::URL::fromString(*linkIn(only(small, "donut")))).query["widget_family"], "small");
    EXPECT_TRUE(withIdentifierPrefix(small, "title").empty());
    EXPECT_TRUE(withIdentifierPrefix(small, "row.").empty());
    EXPECT_TRUE(withIdentifierPrefix(small, "list").empty());
}

TEST_F(FocusSummaryEntryViewTests, TextsAndThemedColours) {
    storeWeek({9000, 5400});
    auto tree = layOut(week(RicherDateRange::thisWeek, WidgetTheme::light), WidgetFamily::systemMedium);
    EXPECT_EQ(platform::query::shownText(only(tree, "title")),
              dorvane::WidgetAssets::string("FocusSummary.WeeklyFocus"));
    EXPECT_NE(platform::query::shownText(only(tree, "center")).find(dorvane::WidgetAssets::string("This Week")),
              std::string::npos);
    EXPECT_EQ(platform::query::shownText(only(only(tree, "row.t0"), "detail")), "2h30m\u00B762%");
    EXPECT_EQ(platform::query::shownText(only(only(tree, "row.t0"), "name")), "Tag 0");
    EXPECT_EQ(platform::query::foregroundColor(only(tree, "title")),
              dorvane::WidgetAssets::color("text-light").light());

    // StandBy draws the dark theme whatever the configuration.
    auto standBy =
        layOut(week(RicherDateRange::thisWeek, WidgetTheme::light), WidgetFamily::systemMedium, Look::standBy);
    EXPECT_EQ(platform::query::foregroundColor(only(standBy, "title")),
              dorvane::WidgetAssets::color("text-dark").dark());
}

TEST_F(FocusSummaryEntryViewTests, AccentedListPanelIsNearlyClear) {
    storeWeek({600});
    for (Look look : {Look::light, Look::accented}) {
        auto tree = layOut(week(), WidgetFamily::systemExtraLarge, look);
        const auto* panel = platform::query::findOne(tree, [](const ResolvedNode& n) {
            if (!std::holds_alternative<platform::nodes::Opacity>(n.data) || n.children.empty()) return false;
            return std::holds_alternative<platform::nodes::PaintLeaf>(n.children[0].data);
        });
        ASSERT_TRUE(panel);
        EXPECT_EQ(std::get<platform::nodes::Opacity>(panel->data).value, look == Look::accented ? 0.05 : 1);
    }
}

TEST_F(FocusSummaryEntryViewTests, OtherFamiliesDrawNothing) {
    storeWeek({600});
    for (WidgetFamily family : {WidgetFamily::systemLarge, WidgetFamily::accessoryCircular}) {
        auto tree = layOut(week(), family);
        EXPECT_TRUE(withIdentifierPrefix(tree, "donut").empty());
        EXPECT_EQ(platform::query::shownText(tree), "");
    }
}

TEST_F(FocusSummaryEntryViewTests, TheDeclarationByVersion) {
    struct Case {
        int system;
        std::vector<WidgetFamily> families;
        bool marginsOff;
        bool privacy;
    };
    const Case cases[] = {
        {14, {WidgetFamily::systemSmall, WidgetFamily::systemMedium}, false, false},
        {15, {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemExtraLarge}, false, true},
        {16, {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemExtraLarge}, false, true},
        {17, {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemExtraLarge}, true, true},
        {18, {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemExtraLarge}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{c.system, 0, 0});
        auto configuration = FocusSummaryWidget{}.body();
        EXPECT_EQ(configuration.kind(), "FocusSummaryExtraLargeWidget");
        EXPECT_EQ(configuration.intentKind(), "FocusSummaryExtraLargeConfigurationIntent");
        EXPECT_EQ(configuration.displayName(), "FocusSummary.Widget.Title");
        EXPECT_EQ(configuration.description(), "FocusSummary.Widget.Description");
        EXPECT_EQ(configuration.families(), c.families);
        EXPECT_EQ(configuration.contentMarginsAreDisabled(), c.marginsOff);

        platform::TimelineProviderContext context;
        context.family = WidgetFamily::systemSmall;
        std::optional<platform::WidgetTimelineViews> timeline;
        configuration.getTimeline(context, [&](platform::WidgetTimelineViews t) { timeline = t; });
        ASSERT_TRUE(timeline);
        ASSERT_EQ(timeline->entries.size(), 1u);
        platform::EnvironmentValues env = platform::EnvironmentValues::current();
        env.widgetFamily = WidgetFamily::systemSmall;
        auto tree = platform::resolve(timeline->entries[0].view, env);
        EXPECT_EQ(platform::query::findOne(tree, platform::query::identifier("donut"))->privacySensitive, c.privacy);
    }
}
