#include <gtest/gtest.h>

#include "FocusViewSupport.hpp"
#include "widgets/focus/FocusTodayWidget.hpp"
#include "widgets/shell/WidgetAssets.hpp"

using dorvane::FocusSummaryContent;
using dorvane::FocusTodayEntry;
using dorvane::FocusTodayWidget;
using dorvane::WidgetTheme;
using focustest::Look;
using platform::WidgetFamily;
namespace query = platform::query;

namespace {

class FocusTodayWidgetTests : public focustest::FocusWidgetTest {
protected:
    static FocusTodayEntry entry(WidgetTheme theme, std::int64_t content = 1) {
        return FocusTodayEntry{platform::Date::now(), theme, static_cast<FocusSummaryContent>(content)};
    }
    static const platform::ResolvedNode* firstOf(const platform::ResolvedNode& root, const char* kind) {
        auto all = query::findAll(root, query::kind(kind));
        return all.empty() ? nullptr : all.front();
    }
    static double iconOpacity(const platform::ResolvedNode& root) {
        const auto* opacity = firstOf(root, "opacity");
        return opacity ? std::get<platform::nodes::Opacity>(opacity->data).value : 1;
    }
};

}  // namespace

TEST_F(FocusTodayWidgetTests, ShowsTheChosenFigureAndOpensTheFocusView) {
    focustest::writeFixtureSuite();
    struct Case {
        std::int64_t content;
        std::string shown;
    };
    for (const auto& c :
         std::vector<Case>{{0, "Focus 3h46m"}, {1, "Focus 3h46m"}, {2, "Failed 2 times"}, {3, "Last Focus 25m"}}) {
        auto root = tree(FocusTodayWidget::content(entry(WidgetTheme::system, c.content)), WidgetFamily::systemSmall);
        EXPECT_EQ(query::shownText(root), c.shown) << c.content;
        auto urls = query::findAll(root, query::kind("widgetURL"));
        ASSERT_EQ(urls.size(), 1u);
        auto url = query::linkURL(*urls.front());
        EXPECT_EQ(url->path(), "/view-focus-time");
        EXPECT_EQ(queryOf(*url), (std::map<std::string, std::string>{{"widget_name", "FocusTodayWidget"},
                                                                     {"widget_family", "small"}}));
    }
    dorvane::AppGroupKeys::focusTimeToday().reset();
    auto none = tree(FocusTodayWidget::content(entry(WidgetTheme::system, 2)), WidgetFamily::systemSmall);
    EXPECT_EQ(query::shownText(none), "Failed 0 times");
}

TEST_F(FocusTodayWidgetTests, StandByPutsALargeIconOnTopAndTheTextsBelow) {
    focustest::writeFixtureSuite();
    auto root = tree(FocusTodayWidget::content(entry(WidgetTheme::light)), WidgetFamily::systemSmall, Look::standBy);
    const auto* title = query::findOne(root, query::text("Focus"));
    ASSERT_TRUE(title);
    auto font = query::font(*title);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 18);
    EXPECT_EQ(font->weight(), platform::Font::Weight::semibold);
    EXPECT_EQ(*query::foregroundColor(*title), dorvane::WidgetAssets::color("text-dark").dark());
    const auto* image = firstOf(root, "Image");
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->frame.height(), 69);
    EXPECT_NEAR(image->frame.minY(), 7, 2);  // on top, at the 7-point padding (the texts fill the rest)
    const auto* value = query::findOne(root, query::identifier("value"));
    EXPECT_NEAR(value->frame.maxY(), 155 - 7, 2);  // the texts sit at the bottom
    auto urls = query::findAll(root, query::kind("widgetURL"));
    EXPECT_EQ(queryOf(*query::linkURL(*urls.front()))["widget_family"], "stand_by");

    auto home = tree(FocusTodayWidget::content(entry(WidgetTheme::light)), WidgetFamily::systemSmall);
    const auto* homeTitle = query::findOne(home, query::text("Focus"));
    EXPECT_EQ(query::font(*homeTitle)->pointSize(), 15);
    EXPECT_EQ(query::font(*homeTitle)->weight(), platform::Font::Weight::medium);
    EXPECT_EQ(*query::foregroundColor(*homeTitle), dorvane::WidgetAssets::color("text-light").light());
    EXPECT_DOUBLE_EQ(home.frame.minX(), 0);
    EXPECT_NEAR(query::findOne(home, query::text("Focus"))->frame.minX(), 15, 0.01);
}

TEST_F(FocusTodayWidgetTests, TheIconDimsForTheDarkThemeAndForTheSystemThemeInADarkScheme) {
    focustest::writeFixtureSuite();
    struct Case {
        WidgetTheme theme;
        Look look;
        double opacity;
        const char* textColor;
    };
    for (const auto& c : std::vector<Case>{{WidgetTheme::dark, Look::light, 0.7, "text-dark"},
                                           {WidgetTheme::system, Look::dark, 0.7, "text"},
                                           {WidgetTheme::system, Look::light, 1, "text"},
                                           {WidgetTheme::light, Look::dark, 1, "text-light"}}) {
        auto root = tree(FocusTodayWidget::content(entry(c.theme)), WidgetFamily::systemSmall, c.look);
        EXPECT_DOUBLE_EQ(iconOpacity(root), c.opacity) << c.textColor;
        auto scheme = c.look == Look::dark ? platform::ColorScheme::dark : platform::ColorScheme::light;
        auto expected = dorvane::WidgetAssets::color(c.textColor);
        EXPECT_EQ(*query::foregroundColor(*query::findOne(root, query::text("Focus"))),
                  scheme == platform::ColorScheme::dark ? expected.dark() : expected.light())
            << c.textColor;
    }
}

TEST_F(FocusTodayWidgetTests, ProviderAndDeclaration) {
    FocusTodayWidget::Provider provider;
    auto placeholder = provider.placeholder({});
    EXPECT_EQ(placeholder.configurationTheme, WidgetTheme::system);
    EXPECT_EQ(dorvane::rawValue(placeholder.content), 1);
    EXPECT_EQ(placeholder.widgetEnvironment, dorvane::WidgetEnvironmentValues::default_());

    dorvane::FocusSummaryConfigurationIntent intent;
    intent.setTheme(WidgetTheme::dark);
    intent.setContent(static_cast<FocusSummaryContent>(3));
    std::optional<platform::Timeline<FocusTodayEntry>> timeline;
    provider.getTimeline(intent, {}, [&](auto t) { timeline = std::move(t); });
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->entries.size(), 1u);
    EXPECT_EQ(timeline->entries[0].date, platform::Date::now());
    EXPECT_EQ(timeline->entries[0].configurationTheme, WidgetTheme::dark);
    EXPECT_EQ(dorvane::rawValue(timeline->entries[0].content), 3);
    EXPECT_EQ(timeline->policy, platform::TimelineReloadPolicy::atEnd());
    std::optional<FocusTodayEntry> snapshot;
    provider.getSnapshot(intent, {}, [&](FocusTodayEntry e) { snapshot = e; });
    EXPECT_EQ(dorvane::rawValue(snapshot->content), 3);

    auto configuration = FocusTodayWidget{"FocusTodaySummaryWidget"}.body();
    EXPECT_EQ(configuration.kind(), "FocusTodaySummaryWidget");
    EXPECT_EQ(configuration.intentKind(), "FocusSummaryConfigurationIntent");
    EXPECT_EQ(configuration.displayName(), "FocusToday.Widget.Title");
    EXPECT_EQ(configuration.description(), "FocusToday.Widget.Description");
    EXPECT_EQ(configuration.families(), (std::vector<WidgetFamily>{WidgetFamily::systemSmall}));
    EXPECT_TRUE(configuration.contentMarginsAreDisabled());
}
