// The screen-time-today views on the laid-out tree: which kind each slot of each
// family shows, the deep link of every slot and the small widget's own link, the
// panel fill by theme, StandBy and accented rendering, and the large view as the
// extra-large screen-time-of-days widget embeds it.
#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "widgets/screentime/ScreenTimeFixture.hpp"
#include "widgets/screentime/ScreenTimeOfDaysWidget.hpp"
#include "widgets/screentime/ScreenTimeTodayWidget.hpp"
#include "widgets/shell/WidgetAssets.hpp"

using dorvane::ScreenTimeEntry;
using dorvane::ScreenTimeOfDaysWidget;
using dorvane::ScreenTimeTodayWidget;
using dorvane::ScreenTimeWidgetDataType;
using dorvane::WidgetTheme;
using platform::WidgetFamily;
using screentimetest::Look;
using screentimetest::ParsedLink;

namespace {

class ScreenTimeTodayViewTests : public screentimetest::ScreenTimeWidgetTest {
protected:
    void SetUp() override {
        ScreenTimeWidgetTest::SetUp();
        screentimetest::writeFixtureSuite();
    }
    static ScreenTimeEntry entryOf(std::vector<std::string> kinds, WidgetTheme theme = WidgetTheme::unknown) {
        std::optional<std::vector<ScreenTimeWidgetDataType>> items;
        if (!kinds.empty()) {
            items.emplace();
            for (const auto& kind : kinds) items->push_back(ScreenTimeWidgetDataType(kind, kind));
        }
        dorvane::ViewScreenTimeLargerWidgetIntent intent;
        intent.setMainItems(items);
        intent.setTheme(theme);
        return ScreenTimeEntry::make(platform::Date::now(), intent);
    }
    // The kind each slot links to, in slot order, up to the tenth slot.
    static std::vector<std::string> slotKinds(const platform::ResolvedNode& root) {
        std::vector<std::string> kinds;
        for (int slot = 0; slot < 10; ++slot)
            if (auto link = screentimetest::linkOf(root, "slot." + std::to_string(slot)))
                kinds.push_back(link->query.at("type"));
        return kinds;
    }
};

TEST_F(ScreenTimeTodayViewTests, SlotsOfEachFamily) {
    const std::vector<std::string> all{"screenTime", "pickups",           "checkingEvery", "walkingLife", "indoorLife",
                                       "bestBreak",  "continuouslyUsage", "lastPickup",    "firstPickup", "sleepTime"};
    struct Case {
        const char* name;
        std::vector<std::string> configured;
        WidgetFamily family;
        std::vector<std::string> shown;
    } cases[] = {
        {"nothing chosen, small", {}, WidgetFamily::systemSmall, {"screenTime"}},
        {"nothing chosen, medium",
         {},
         WidgetFamily::systemMedium,
         {"screenTime", "pickups", "checkingEvery", "walkingLife", "indoorLife"}},
        {"nothing chosen, large", {}, WidgetFamily::systemLarge, all},
        {"one chosen, small", {"sleepTime"}, WidgetFamily::systemSmall, {"sleepTime"}},
        {"one chosen, medium",
         {"sleepTime"},
         WidgetFamily::systemMedium,
         {"sleepTime", "screenTime", "pickups", "checkingEvery", "walkingLife"}},
        {"two chosen, small", {"pickups", "firstPickup"}, WidgetFamily::systemSmall, {"pickups", "firstPickup"}},
        {"three chosen, small",
         {"bestBreak", "pickups", "lastPickup"},
         WidgetFamily::systemSmall,
         {"bestBreak", "pickups"}},
        {"three chosen, medium",
         {"bestBreak", "pickups", "lastPickup"},
         WidgetFamily::systemMedium,
         {"bestBreak", "pickups", "lastPickup", "screenTime", "checkingEvery"}},
        {"chosen twice, large",
         {"pickups", "pickups"},
         WidgetFamily::systemLarge,
         {"pickups", "pickups", "screenTime", "checkingEvery", "walkingLife", "indoorLife", "bestBreak",
          "continuouslyUsage", "lastPickup", "firstPickup"}},
    };
    for (const auto& c : cases) {
        auto drawn = screentimetest::draw(ScreenTimeTodayWidget::content(entryOf(c.configured)), {c.family});
        EXPECT_EQ(slotKinds(drawn.tree), c.shown) << c.name;
    }
}

TEST_F(ScreenTimeTodayViewTests, ATabletFillsNineOfTheLargeSlots) {
    platform::SystemInfo::setDevice(platform::DeviceInfo::iPad());
    auto drawn = screentimetest::draw(ScreenTimeTodayWidget::content(entryOf({})), {WidgetFamily::systemLarge});
    auto kinds = slotKinds(drawn.tree);
    ASSERT_EQ(kinds.size(), 9u);
    EXPECT_EQ(kinds.back(), "firstPickup");
    EXPECT_FALSE(screentimetest::linkOf(drawn.tree, "slot.9"));
}

TEST_F(ScreenTimeTodayViewTests, LinksNameTheKindTheWidgetAndTheFamily) {
    struct Case {
        Look look;
        const char* family;
    } cases[] = {
        {{WidgetFamily::systemSmall}, "small"},
        {{WidgetFamily::systemMedium}, "medium"},
        {{WidgetFamily::systemLarge}, "large"},
        {{WidgetFamily::systemLarge, platform::ColorScheme::dark, true}, "stand_by"},
    };
    for (const auto& c : cases) {
        auto drawn = screentimetest::draw(ScreenTimeTodayWidget::content(entryOf({"pickups", "screenTime"})), c.look);
        auto link = screentimetest::linkOf(drawn.tree, "slot.1");
        ASSERT_TRUE(link) << c.family;
        EXPECT_EQ(*link, (ParsedLink{"view-screen-time",
                                     {{"type", "screenTime"},
                                      {"dateRange", "week"},
                                      {"widget_name", "ScreenTimeTodayWidget"},
                                      {"widget_family", c.family}}}))
            << c.family;
    }
    // Only the small widget has a widget-wide link, to the statistics without a kind.
    auto small = screentimetest::draw(ScreenTimeTodayWidget::content(entryOf({})), {WidgetFamily::systemSmall});
    EXPECT_EQ(screentimetest::widgetURLOf(small.tree),
              (ParsedLink{"view-screen-time", {{"widget_name", "ScreenTimeTodayWidget"}, {"widget_family", "small"}}}));
    for (auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge})
        EXPECT_FALSE(screentimetest::widgetURLOf(
            screentimetest::draw(ScreenTimeTodayWidget::content(entryOf({})), {family}).tree));
}

TEST_F(ScreenTimeTodayViewTests, TheEmbeddedLargeViewLinksAsExtraLargeWithoutBackgrounds) {
    auto entry = entryOf({});
    auto drawn = screentimetest::draw(ScreenTimeTodayWidget::LargeEntryView{entry, true}.view(),
                                      {WidgetFamily::systemExtraLarge});
    EXPECT_EQ(screentimetest::linkOf(drawn.tree, "slot.4")->query.at("widget_family"), "extra_large");
    EXPECT_TRUE(platform::query::findAll(drawn.tree, platform::query::kind("containerBackground")).empty());
    const auto* panel = platform::query::findOne(drawn.tree, platform::query::identifier("panel"));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(platform::query::findAll(*panel, platform::query::kind("background")).empty());
}

// The fill of the panel behind the data cells: its colour and opacity.
std::pair<platform::DynamicColor, double> panelFillOf(const platform::ResolvedNode& root) {
    const auto* panel = platform::query::findOne(root, platform::query::identifier("panel"));
    EXPECT_TRUE(panel);
    if (!panel) return {platform::Color::clear(), 0};
    auto shapes = platform::query::findAll(*panel, platform::query::kind("ContainerRelativeShape"));
    EXPECT_EQ(shapes.size(), 1u);
    if (shapes.size() != 1) return {platform::Color::clear(), 0};
    const auto& leaf = std::get<platform::nodes::ShapeLeaf>(shapes[0]->data);
    double opacity = 1;
    for (const auto* node = shapes[0]->parent; node && node != panel; node = node->parent)
        if (const auto* o = std::get_if<platform::nodes::Opacity>(&node->data)) opacity *= o->value;
    return {std::get<platform::DynamicColor>(*leaf.fill), opacity};
}

TEST_F(ScreenTimeTodayViewTests, PanelFillByThemeStandByAndAccent) {
    struct Case {
        WidgetTheme theme;
        Look look;
        const char* asset;
        double opacity;
    } cases[] = {
        {WidgetTheme::unknown, {WidgetFamily::systemMedium}, "background1", 1},
        {WidgetTheme::system, {WidgetFamily::systemLarge, platform::ColorScheme::dark}, "background1", 1},
        {WidgetTheme::light, {WidgetFamily::systemMedium, platform::ColorScheme::dark}, "background1-light", 1},
        {WidgetTheme::dark, {WidgetFamily::systemLarge}, "background1-dark", 1},
        {WidgetTheme::light, {WidgetFamily::systemMedium, platform::ColorScheme::dark, true}, "background1-dark", 1},
        {WidgetTheme::unknown,
         {WidgetFamily::systemLarge, platform::ColorScheme::light, false, true},
         "background1",
         0.05},
    };
    for (const auto& c : cases) {
        auto drawn = screentimetest::draw(ScreenTimeTodayWidget::content(entryOf({}, c.theme)), c.look);
        auto [color, opacity] = panelFillOf(drawn.tree);
        EXPECT_EQ(color, dorvane::WidgetAssets::color(c.asset)) << c.look.name();
        EXPECT_DOUBLE_EQ(opacity, c.opacity) << c.look.name();
    }
}

TEST_F(ScreenTimeTodayViewTests, SmallTwoFigureLayoutInStandBy) {
    auto entry = entryOf({"screenTime", "pickups"});
    auto plain = screentimetest::draw(ScreenTimeTodayWidget::content(entry), {WidgetFamily::systemSmall});
    auto standBy = screentimetest::draw(ScreenTimeTodayWidget::content(entry),
                                        {WidgetFamily::systemSmall, platform::ColorScheme::dark, true});
    const auto* plainCell = platform::query::findOne(plain.tree, platform::query::identifier("slot.0"));
    const auto* standByCell = platform::query::findOne(standBy.tree, platform::query::identifier("slot.0"));
    ASSERT_TRUE(plainCell && standByCell);
    EXPECT_DOUBLE_EQ(plainCell->frame.origin.x, 16);  // the default padding
    EXPECT_DOUBLE_EQ(standByCell->frame.origin.x, 7);
    // In StandBy the two cells stand apart, pushed by the spacers between them.
    const auto* second = platform::query::findOne(standBy.tree, platform::query::identifier("slot.1"));
    EXPECT_GT(second->frame.origin.y - (standByCell->frame.origin.y + standByCell->frame.size.height), 0);
    EXPECT_EQ(screentimetest::widgetURLOf(standBy.tree)->query.at("widget_family"), "stand_by");
}

// The stacked cells of the large view, on its own and as the left half of the
// extra-large widget of the days (rows of about 80 points there): the icon and
// both texts fit the cell, one under the other, and the texts keep a readable size.
TEST_F(ScreenTimeTodayViewTests, StackedCellsKeepTheirTextsReadable) {
    namespace query = platform::query;
    const dorvane::ScreenTimeOfDaysEntry ofDays(platform::Date::now(), dorvane::ScreenTimeOfDaysConfigurationIntent());
    struct Case {
        platform::View view;
        Look look;
    } cases[] = {
        {ScreenTimeTodayWidget::content(entryOf({})), {WidgetFamily::systemLarge}},
        {ScreenTimeTodayWidget::content(entryOf({})), {WidgetFamily::systemLarge, platform::ColorScheme::dark, true}},
        {ScreenTimeOfDaysWidget::content(ofDays), {WidgetFamily::systemExtraLarge}},
        {ScreenTimeOfDaysWidget::content(ofDays), {WidgetFamily::systemExtraLarge, platform::ColorScheme::dark, true}},
    };
    for (const auto& c : cases) {
        auto tree = screentimetest::draw(c.view, c.look).tree;
        int cells = 0;
        for (int slot = 2; slot < 10; ++slot) {
            const auto* cell = query::findOne(tree, query::identifier("slot." + std::to_string(slot)));
            if (!cell) continue;
            ++cells;
            const std::string where = c.look.name() + " slot " + std::to_string(slot);
            const auto* icon = query::findOne(*cell, query::identifier("cell.icon"));
            const auto* figure = query::findOne(*cell, query::identifier("cell.figure"));
            const auto* caption = query::findOne(*cell, query::identifier("cell.caption"));
            ASSERT_TRUE(icon && figure && caption) << where;
            const auto* figureText = query::findAll(*figure, query::kind("Text")).front();
            const auto* captionText = query::findAll(*caption, query::kind("Text")).front();
            // A long text may still shrink to fit the cell's width, never to a few points.
            EXPECT_GE(figureText->textSetting.scale, 0.7) << where;
            EXPECT_GE(captionText->textSetting.scale, 0.7) << where;
            EXPECT_GE(icon->frame.minY(), cell->frame.minY() - 0.5) << where;
            EXPECT_LE(icon->frame.maxY(), figure->frame.minY() + 0.5) << where;
            EXPECT_LE(figure->frame.maxY(), caption->frame.minY() + 0.5) << where;
            EXPECT_LE(caption->frame.maxY(), cell->frame.maxY() + 0.5) << where;
        }
        EXPECT_GE(cells, 8) << c.look.name();
    }
}

}  // namespace
