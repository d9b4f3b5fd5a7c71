#include <gtest/gtest.h>

#include "WidgetTestSupport.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace {

using dorvane::WidgetEnvironmentValues;
using platform::EnvironmentValues;
namespace ui = platform::ui;
namespace query = platform::query;

class EnvironmentTests : public widgettest::WidgetTest {};

struct Entry {
    platform::Date date;
    int figure = 0;
    WidgetEnvironmentValues widgetEnvironment = WidgetEnvironmentValues::default_();
};
static_assert(dorvane::WidgetEntryType<Entry>);

TEST_F(EnvironmentTests, ComputedValuesByVersion) {
    struct Case {
        const char* version;
        bool showsBackground;
        bool fullscreen;
        platform::WidgetRenderingMode mode;
        platform::RedactionReasons redaction;
        bool accented, standBy, liveFullScreen, privacy;
    };
    using M = platform::WidgetRenderingMode;
    using R = platform::RedactionReasons;
    const std::vector<Case> cases{
        {"14.0", false, true, M::accented, R::privacy, false, false, false, false},
        {"15.0", false, true, M::accented, R::privacy, false, false, false, true},
        {"15.0", true, false, M::fullColor, R::placeholder, false, false, false, false},
        {"17.0", false, false, M::accented, R::privacy, false, true, true, true},
        {"17.0", true, true, M::fullColor, R::none, false, false, false, false},
        {"18.0", false, false, M::accented, R::privacy, true, true, false, true},
        {"18.0", true, true, M::fullColor, R::none, false, false, true, false},
        {"18.0", true, false, M::vibrant, R::placeholder | R::privacy, false, false, false, true},
    };
    for (const auto& c : cases) {
        EnvironmentValues env = environment(c.version);
        env.showsWidgetContainerBackground = c.showsBackground;
        env.isActivityFullscreen = c.fullscreen;
        env.widgetRenderingMode = c.mode;
        env.redactionReasons = c.redaction;
        SCOPED_TRACE(c.version);
        EXPECT_EQ(dorvane::isWidgetRenderingModeAccented(env), c.accented);
        EXPECT_EQ(dorvane::isStandBy(env), c.standBy);
        EXPECT_EQ(dorvane::isLiveActivityFullScreen(env), c.liveFullScreen);
        EXPECT_EQ(dorvane::isPrivacySensitive(env), c.privacy);
    }
    EnvironmentValues small = environment("18.0");
    small.activityFamily = platform::ActivityFamily::small;
    EXPECT_TRUE(dorvane::isSmallActivityFamily(small));
    small.systemVersion = {17, 5, 0};
    EXPECT_FALSE(dorvane::isSmallActivityFamily(small));
}

TEST_F(EnvironmentTests, EntryViewSeesTheLiveValuesNotTheProvidersDefault) {
    Entry entry{platform::Date::now(), 7};
    EXPECT_EQ(entry.widgetEnvironment, (WidgetEnvironmentValues{platform::ColorScheme::light, false, false}));
    std::optional<WidgetEnvironmentValues> seen;
    auto view = dorvane::liveEntryView(entry, [&](const Entry& copy) {
        seen = copy.widgetEnvironment;
        return ui::Verbatim(std::to_string(copy.figure));
    });
    EnvironmentValues env = environment("18.0");
    env.colorScheme = platform::ColorScheme::dark;
    env.widgetRenderingMode = platform::WidgetRenderingMode::accented;
    env.showsWidgetContainerBackground = false;
    auto tree = platform::resolve(view, env);
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, (WidgetEnvironmentValues{platform::ColorScheme::dark, true, true}));
    EXPECT_EQ(query::shownText(tree), "7");
    EXPECT_EQ(entry.widgetEnvironment, WidgetEnvironmentValues::default_());  // the entry itself is untouched
}

// The kinds of the resolved tree in document order, components left out.
std::vector<std::string> kinds(const platform::ResolvedNode& node) {
    std::vector<std::string> found;
    if (node.kind != "Component") found.push_back(node.kind);
    for (const auto& child : node.children)
        for (auto& kind : kinds(child)) found.push_back(kind);
    return found;
}

TEST_F(EnvironmentTests, ModifiersGiveTheNodeOfTheRunningVersion) {
    const auto content = ui::Verbatim("x").view();
    const auto image = ui::SystemImage("photo");
    struct Case {
        const char* version;
        platform::View view;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"16.0", dorvane::dvContainerBackground(content, ui::Rectangle()), {"background", "Text", "Rectangle"}},
        {"17.0",
         dorvane::dvContainerBackground(content, ui::Rectangle()),
         {"containerBackground", "Text", "Rectangle"}},
        {"16.0", dorvane::clearBackgroundForWidget(content), {"background", "Text", "Paint"}},
        {"17.0", dorvane::clearBackgroundForWidget(content), {"containerBackground", "Text", "Paint"}},
        {"14.0", dorvane::privacySensitiveIfAvailable(content), {"Text"}},
        {"15.0", dorvane::privacySensitiveIfAvailable(content), {"privacySensitive", "Text"}},
        {"17.0", dorvane::dvWidgetAccentable(content, true), {"Text"}},
        {"18.0", dorvane::dvWidgetAccentable(content, false), {"widgetAccentable", "Text"}},
        {"17.0", dorvane::dvWidgetAccentableFullColor(image), {"Image"}},
        {"18.0", dorvane::dvWidgetAccentableAccented(image), {"widgetAccentedRenderingMode", "Image"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kinds(platform::resolve(c.view, environment(c.version))), c.expected) << c.version;

    auto node = [](const platform::View& view) { return platform::resolve(view, environment("18.0")).children.at(0); };
    EXPECT_TRUE(
        std::get<platform::nodes::Accentable>(node(dorvane::dvWidgetAccentable(content, true)).data).accentable);
    EXPECT_FALSE(
        std::get<platform::nodes::Accentable>(node(dorvane::dvWidgetAccentable(content, false)).data).accentable);
    using Mode = dorvane::DVWidgetAccentedRenderingMode;
    const std::vector<std::pair<Mode, platform::AccentedImageMode>> modes{
        {Mode::accented, platform::AccentedImageMode::accented},
        {Mode::desaturated, platform::AccentedImageMode::desaturated},
        {Mode::accentedDesaturated, platform::AccentedImageMode::accentedDesaturated},
        {Mode::fullColor, platform::AccentedImageMode::fullColor}};
    for (const auto& [mode, system] : modes)
        EXPECT_EQ(
            std::get<platform::nodes::AccentedImage>(node(dorvane::dvWidgetAccentableRenderingMode(image, mode)).data)
                .mode,
            system);

    auto link = platform::resolve(
        dorvane::widgetLink(content, *platform::URL::fromString("dorvane://x-callback-url/view")), environment());
    ASSERT_EQ(link.kind, "link");
    EXPECT_EQ(query::linkURL(link.children.at(0))->absoluteString(), "dorvane://x-callback-url/view");
}

TEST_F(EnvironmentTests, ClosureBackgroundIsMadeOnceAndAccentedContentOnlyWhenAccented) {
    int made = 0;
    auto view = dorvane::dvContainerBackground(ui::Verbatim("x").view(), std::function<platform::View()>([&] {
                                                   ++made;
                                                   return ui::Rectangle();
                                               }));
    platform::resolve(view, environment("16.0"));
    EXPECT_EQ(made, 1);

    int built = 0;
    auto plain = dorvane::accentedContent(ui::Verbatim("plain"), false, [&] {
        ++built;
        return ui::Verbatim("accented").view();
    });
    EXPECT_EQ(built, 0);
    EXPECT_EQ(query::shownText(platform::resolve(plain, environment())), "plain");
    auto accented =
        dorvane::accentedContent(ui::Verbatim("plain"), true, [&] { return ui::Verbatim("accented").view(); });
    EXPECT_EQ(query::shownText(platform::resolve(accented, environment())), "accented");
}

TEST_F(EnvironmentTests, AccentedTransparentColorTakesItsWhiteLevelAsOpacity) {
    using platform::Color;
    struct Case {
        Color color;
        double opacity;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases{
        {Color::black(), 0.05}, {Color::white(0.5), 0.5}, {Color::white(), 1}, {Color{nan, nan, nan, 1}, 0.05}};
    for (const auto& c : cases) {
        auto shown = dorvane::accentedTransparentColor(c.color, true).light();
        EXPECT_NEAR(shown.alpha, c.opacity, 1e-9);
        EXPECT_EQ(dorvane::accentedTransparentColor(c.color, false).light().alpha, c.color.alpha);
    }
    auto orange = dorvane::accentedTransparentColor(Color::rgb24(0xFF7E35), false);
    EXPECT_EQ(orange.light(), Color::rgb24(0xFF7E35));
}

}  // namespace
