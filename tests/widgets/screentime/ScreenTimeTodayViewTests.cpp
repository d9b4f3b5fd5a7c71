// The screen-time-today views on the laid-out tree: which kind each slot of each
// family shows, the deep link of every slot and the small widget's own link, the
// panel fill by theme, StandBy and accented rendering, and the large view as the
// extra-large screen-time-of-days widget embeds it.
#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "widgets/screentime/ScreenTimeFixture.hpp"
#include "widgets/screentime/ScreenTimeTodayWidget.hpp"

using dorvane::ScreenTimeEntry;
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
        {"three chosen, small", {"bestBreak", "pickups", "lastPickup"}, WidgetFamily::systemSmall,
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

}  // namespace
