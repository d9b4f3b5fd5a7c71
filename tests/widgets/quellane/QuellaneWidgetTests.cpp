#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "../WidgetTestSupport.hpp"
#include "QuellaneTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"
#include "widgets/quellane/LSQuellaneWidget.hpp"
#include "widgets/quellane/QuellaneWidget.hpp"
#include "widgets/shell/WidgetAssets.hpp"

using dorvane::LSQuellaneWidget;
using dorvane::QuellaneWidget;
using dorvane::QuellaneWidgetState;
using dorvane::WidgetTheme;
using platform::ResolvedNode;
using platform::WidgetFamily;
using Entry = QuellaneWidget::Entry;
using Segment = QuellaneWidget::TimeSegmentShape::Segment;
namespace query = platform::query;

class QuellaneWidgetTests : public testsupport::QuellaneTest {
protected:
    // A window 09:00–17:00 seen at 10:00, optionally with a break 10:00–10:15.
    QuellaneWidgetState::OnGoing running(bool breaking = false, double remain = 1800) const {
        QuellaneWidgetState::OnGoing value{today(9, 0), today(17, 0), 2, 1, std::nullopt, remain};
        if (breaking) value.breakInterval = platform::DateInterval(today(10, 0), today(10, 15));
        return value;
    }
    static Entry entry(QuellaneWidgetState state, WidgetTheme theme = WidgetTheme::system) {
        return Entry{platform::Date::now(), std::move(state), theme, dorvane::WidgetEnvironmentValues::default_()};
    }
    static platform::RenderedWidget draw(const platform::View& view, WidgetFamily family, std::string version = "17.0",
                                         bool standBy = false,
                                         platform::ColorScheme scheme = platform::ColorScheme::light,
                                         std::optional<platform::WidgetRenderingMode> mode = std::nullopt) {
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion::parse(version));
        platform::EnvironmentValues base = platform::EnvironmentValues::current();
        base.systemVersion = platform::OperatingSystemVersion::parse(version);
        platform::WidgetRenderRequest request;
        request.family = family;
        request.standBy = standBy;
        request.colorScheme = scheme;
        request.mode = mode;
        request.contentMarginsDisabled = true;
        return platform::renderWidget(view, request, base);
    }
    static ResolvedNode home(const Entry& e, WidgetFamily family, std::string version = "17.0", bool standBy = false,
                             platform::ColorScheme scheme = platform::ColorScheme::light) {
        return draw(QuellaneWidget::content(e), family, version, standBy, scheme).tree;
    }
    static const ResolvedNode* find(const ResolvedNode& tree, const std::string& identifier) {
        return query::findOne(tree, query::identifier(identifier));
    }
    static std::string shown(const ResolvedNode& tree, const std::string& identifier) {
        const auto* node = find(tree, identifier);
        return node ? query::shownText(*node) : "<none>";
    }
    static double fontSize(const ResolvedNode& tree, const std::string& identifier) {
        const auto* node = find(tree, identifier);
        auto font = node ? query::font(*node) : std::nullopt;
        return font ? font->pointSize() : -1;
    }
    static std::string widgetURL(const ResolvedNode& tree) {
        for (const auto* node : query::findAll(tree, [](const ResolvedNode& n) {
                 const auto* link = std::get_if<platform::nodes::Link>(&n.data);
                 return link && link->widgetURL;
             }))
            return std::get<platform::nodes::Link>(node->data).url.absoluteString();
        return "";
    }
    static std::optional<std::string> componentProperty(const ResolvedNode& tree, const std::string& name,
                                                        const std::string& key) {
        const auto* node = query::findOne(tree, query::component(name));
        if (!node) return std::nullopt;
        const auto& properties = std::get<platform::nodes::Component>(node->data).properties;
        auto it = properties.find(key);
        return it == properties.end() ? std::nullopt : std::optional(it->second);
    }
    static const platform::nodes::Button* button(const ResolvedNode& tree) {
        const auto* node = find(tree, "button.break");
        while (node && !std::holds_alternative<platform::nodes::Button>(node->data))
            node = node->children.empty() ? nullptr : &node->children[0];
        return node ? &std::get<platform::nodes::Button>(node->data) : nullptr;
    }
    static double glyphOpacity(const ResolvedNode& tree) {
        for (const auto* node : query::findAll(tree, query::kind("opacity")))
            if (query::findOne(*node, [](const ResolvedNode& n) {
                    const auto* id = std::get_if<platform::nodes::Identifier>(&n.data);
                    return id && id->identifier.rfind("glyph.", 0) == 0;
                }))
                return std::get<platform::nodes::Opacity>(node->data).value;
        return -1;
    }
    static bool sameURL(const std::string& a, const std::string& b) {
        auto x = platform::URL::fromString(a), y = platform::URL::fromString(b);
        return x && y && query::sameURL(*x, *y);
    }
};

TEST_F(QuellaneWidgetTests, EntryAppearanceByThemeSchemeStandByAndAccent) {
    using platform::ColorScheme;
    struct Case {
        WidgetTheme theme;
        ColorScheme scheme;
        bool standBy, accented, light;
        std::vector<std::string> background;
        std::string subText;
    };
    const std::vector<Case> cases{
        {WidgetTheme::light, ColorScheme::dark, true, false, false, {}, "subText-dark"},
        {WidgetTheme::system,
         ColorScheme::light,
         false,
         false,
         true,
         {"gradientBackgroundStart", "gradientBackgroundEnd"},
         "subText"},
        {WidgetTheme::system, ColorScheme::dark, false, false, false, {"gradientBackgroundStart"}, "subText"},
        {WidgetTheme::light,
         ColorScheme::dark,
         false,
         false,
         true,
         {"gradientBackgroundStart-light", "gradientBackgroundEnd-light"},
         "subText-light"},
        {WidgetTheme::light,
         ColorScheme::light,
         false,
         false,
         true,
         {"gradientBackgroundStart-light", "gradientBackgroundEnd-light"},
         "subText-light"},
        {WidgetTheme::dark, ColorScheme::light, false, false, false, {"gradientBackgroundStart-dark"}, "subText-dark"},
        {WidgetTheme::dark, ColorScheme::dark, false, false, false, {"gradientBackgroundStart-dark"}, "subText-dark"},
        {WidgetTheme::unknown, ColorScheme::dark, false, false, false, {"gradientBackgroundStart"}, "subText"},
        {WidgetTheme::dark, ColorScheme::dark, false, true, false, {"gradientBackgroundStart-dark"}, ""},
    };
    for (const auto& c : cases) {
        Entry e = entry(QuellaneWidgetState::noQuellane(), c.theme);
        e.widgetEnvironment = {c.scheme, c.accented, c.standBy};
        SCOPED_TRACE(static_cast<int>(c.theme) * 100 + (c.scheme == ColorScheme::dark) * 10 + c.standBy);
        EXPECT_EQ(e.isLight(), c.light);
        EXPECT_EQ(e.backgroundColorNames(), c.background);
        if (c.accented)
            EXPECT_EQ(e.subTextColor(), platform::DynamicColor(platform::Color::white(1, 0.5)));
        else
            EXPECT_EQ(e.subTextColor(), dorvane::WidgetAssets::color(c.subText));
    }
}

TEST_F(QuellaneWidgetTests, ProviderEntriesAndReloadDates) {
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    QuellaneWidget::Provider provider;
    dorvane::QuellaneConfigurationIntent configuration;
    configuration.setTheme(dorvane::WidgetLightDarkTheme::dark);

    const Entry placeholder = provider.placeholder({});
    EXPECT_EQ(placeholder.configurationTheme, WidgetTheme::system);
    EXPECT_EQ(placeholder.widgetEnvironment, dorvane::WidgetEnvironmentValues::default_());
    ASSERT_TRUE(placeholder.state.onGoingValue());

    std::optional<Entry> snapshot;
    provider.getSnapshot(configuration, {}, [&](Entry e) { snapshot = e; });
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->configurationTheme, WidgetTheme::dark);

    std::optional<platform::Timeline<Entry>> timeline;
    provider.getTimeline(configuration, {}, [&](platform::Timeline<Entry> t) { timeline = t; });
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->entries.size(), 1u);
    EXPECT_EQ(timeline->entries[0].date, today(10, 0));
    EXPECT_EQ(timeline->policy.kind(), platform::TimelineReloadPolicy::Kind::after);
    EXPECT_EQ(timeline->policy.date(), today(17, 0, 1));

    center().startBreak(900, true);
    provider.getTimeline(configuration, {}, [&](platform::Timeline<Entry> t) { timeline = t; });
    EXPECT_EQ(timeline->policy.date(), today(10, 15));

    std::optional<platform::Timeline<LSQuellaneWidget::Entry>> lockTimeline;
    LSQuellaneWidget::Provider().getTimeline({}, {}, [&](auto t) { lockTimeline = t; });
    ASSERT_TRUE(lockTimeline);
    ASSERT_EQ(lockTimeline->entries.size(), 1u);
    EXPECT_EQ(lockTimeline->policy.date(), today(10, 15));
}

TEST_F(QuellaneWidgetTests, FamilySwitchAndLinks) {
    const Entry e = entry(QuellaneWidgetState::onGoing(running()));
    auto small = home(e, WidgetFamily::systemSmall);
    EXPECT_TRUE(query::findOne(small, query::component("QuellaneWidget.SmallEntryView")));
    EXPECT_TRUE(sameURL(widgetURL(small),
                        "dorvane://x-callback-url/schedule-list?widget_name=QuellaneWidget&widget_family=small"));
    for (auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
        auto tree = home(e, family);
        EXPECT_TRUE(query::findOne(tree, query::component("QuellaneWidget.MediumEntryView")));
    }
    EXPECT_TRUE(sameURL(widgetURL(home(e, WidgetFamily::systemMedium)),
                        "dorvane://x-callback-url/schedule-list?widget_name=QuellaneWidget&widget_family=medium"));
    EXPECT_TRUE(sameURL(widgetURL(home(e, WidgetFamily::systemSmall, "17.0", true)),
                        "dorvane://x-callback-url/schedule-list?widget_name=QuellaneWidget&widget_family=stand_by"));

    const LSQuellaneWidget::Entry lockEntry{platform::Date::now(), QuellaneWidgetState::noQuellane()};
    for (auto [family, name] :
         std::vector<std::pair<WidgetFamily, std::string>>{{WidgetFamily::accessoryInline, "inline"},
                                                           {WidgetFamily::accessoryCircular, "circular"},
                                                           {WidgetFamily::accessoryRectangular, "rectangular"}}) {
        auto tree = draw(LSQuellaneWidget::content(lockEntry), family, "16.1").tree;
        EXPECT_TRUE(sameURL(widgetURL(tree),
                            "dorvane://x-callback-url/schedule-list?widget_name=LSQuellaneWidget&"
                            "widget_family=" +
                                name))
            << name;
    }
}

TEST_F(QuellaneWidgetTests, MessageFacesAndBeginAtTexts) {
    struct Case {
        QuellaneWidgetState state;
        bool h24;
        std::string smallSubtitle, mediumSubtitle;
    };
    const std::vector<Case> cases{
        {QuellaneWidgetState::noQuellane(), true, "<none>", "Make a schedule in the app to block distracting apps."},
        {QuellaneWidgetState::noActiveQuellane(), true, "No schedule is coming.", "No schedule is coming."},
        {QuellaneWidgetState::nextQuellane(today(18, 30)), true, "Blocking begins at 18:30",
         "Blocking begins at 18:30"},
        {QuellaneWidgetState::nextQuellane(today(18, 30) + 86400), true, "Blocking begins at May 2, 18:30",
         "Blocking begins at May 2, 18:30"},
        {QuellaneWidgetState::nextQuellane(today(18, 30)), false, "Blocking begins at 6:30PM",
         "Blocking begins at 6:30PM"},
    };
    for (const auto& c : cases) {
        dorvane::Settings::setUsing24HoursFormat(c.h24);
        const Entry e = entry(c.state);
        auto small = home(e, WidgetFamily::systemSmall);
        SCOPED_TRACE(c.mediumSubtitle + (c.h24 ? " 24" : " 12"));
        EXPECT_EQ(shown(small, "title"), c.state.isNoQuellane() ? "No blocking schedule" : "Apps are free");
        EXPECT_EQ(shown(small, "subtitle"), c.smallSubtitle);
        // The illustration moves down under a subtitle.
        const auto* illustration = find(small, "illustration");
        ASSERT_TRUE(illustration);
        const auto* offset = std::get_if<platform::nodes::Offset>(&illustration->children.at(0).data);
        ASSERT_TRUE(offset);
        EXPECT_EQ(offset->y, c.smallSubtitle == "<none>" ? 0 : 14);
        auto medium = home(e, WidgetFamily::systemMedium);
        EXPECT_EQ(shown(medium, "subtitle"), c.mediumSubtitle);
        EXPECT_EQ(fontSize(medium, "title"), 18);
        EXPECT_FALSE(find(medium, "button.break"));
    }
}

TEST_F(QuellaneWidgetTests, CountdownFacesAndTheBreakButton) {
    struct Case {
        bool breaking;
        double remain;
        std::string title, glyph;
        std::string startParameter;
        double opacity;
    };
    const std::vector<Case> cases{
        {false, 1800, "Blocking", "glyph.pause", "true", 1},
        {false, 0.5, "Blocking", "glyph.pause", "true", 0.3},
        {true, 0, "Taking a break", "glyph.stop", "false", 1},
    };
    for (const auto& c : cases) {
        const Entry e = entry(QuellaneWidgetState::onGoing(running(c.breaking, c.remain)));
        for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium}) {
            SCOPED_TRACE(c.title + " " + std::to_string(c.remain) + " " + std::to_string(static_cast<int>(family)));
            auto tree = home(e, family);
            EXPECT_EQ(shown(tree, "title"), c.title);
            // 10:00 now: seven hours to the window's end, fifteen minutes to the break's.
            EXPECT_EQ(shown(tree, "countdown"), c.breaking ? "15:00 to go" : "7:00:00 to go");
            const auto* action = button(tree);
            ASSERT_TRUE(action);
            EXPECT_EQ(action->intentName, "QuellaneAppIntent");
            EXPECT_EQ(action->parameters.at("start"), c.startParameter);
            EXPECT_TRUE(find(tree, c.glyph));
            EXPECT_DOUBLE_EQ(glyphOpacity(tree), c.opacity);
            EXPECT_EQ(componentProperty(tree, "QuellaneWidget.ProgressContent", "breaking"),
                      c.breaking ? "true" : "false");
            EXPECT_EQ(componentProperty(tree, "QuellaneWidget.ProgressContent", "segmented"),
                      family == WidgetFamily::systemMedium ? "true" : "false");
        }
    }
    // The medium button is 40 points, the small one 30 (28.7 in StandBy), at the reference size.
    const Entry e = entry(QuellaneWidgetState::onGoing(running()));
    EXPECT_EQ(componentProperty(home(e, WidgetFamily::systemMedium), "QuellaneWidget.BreakActionButton", "size"),
              std::to_string(40.0));
    EXPECT_EQ(componentProperty(home(e, WidgetFamily::systemSmall), "QuellaneWidget.BreakActionButton", "size"),
              std::to_string(30.0));
}

TEST_F(QuellaneWidgetTests, StandByAndIOS16Faces) {
    const Entry e = entry(QuellaneWidgetState::onGoing(running()));
    auto standBy = home(e, WidgetFamily::systemSmall, "17.0", true);
    EXPECT_EQ(fontSize(standBy, "title"), 18);
    EXPECT_EQ(componentProperty(standBy, "QuellaneWidget.BreakActionButton", "size"), std::to_string(28.7));
    EXPECT_EQ(fontSize(standBy, "countdown"), 32);
    EXPECT_EQ(query::hex(*query::foregroundColor(*find(standBy, "title"))),
              query::hex(dorvane::WidgetAssets::color("text-dark").light()));
    // The circle is the widget orange in StandBy.
    const auto* circle = find(standBy, "circle");
    ASSERT_TRUE(circle);
    EXPECT_EQ(query::dump(*circle).dump().find("#ff7e35ff") != std::string::npos, true) << query::dump(*circle).dump();

    for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium}) {
        auto tree = home(e, family, "16.4");
        EXPECT_FALSE(find(tree, "button.break"));
        EXPECT_EQ(shown(tree, "title"), "Blocking");
    }
    // Below iOS 16 the configuration draws nothing.
    useSystem(15);
    auto old = draw(QuellaneWidget::content(e), WidgetFamily::systemSmall, "15.7").tree;
    EXPECT_FALSE(find(old, "title"));
}

TEST_F(QuellaneWidgetTests, TheChipShowsTheBlockedCounts) {
    QuellaneWidgetState::OnGoing value = running();
    value.apps = 0;
    value.categories = 0;
    auto tree = home(entry(QuellaneWidgetState::onGoing(value)), WidgetFamily::systemMedium);
    EXPECT_EQ(shown(tree, "chip.text"), "0 apps");
    value.apps = 2;
    value.categories = 1;
    tree = home(entry(QuellaneWidgetState::onGoing(value)), WidgetFamily::systemMedium);
    EXPECT_EQ(shown(tree, "chip.text"), "3 apps and categories");
    // Below iOS 17 the chip is pushed to the trailing edge by a spacer.
    auto old = home(entry(QuellaneWidgetState::onGoing(value)), WidgetFamily::systemMedium, "16.0");
    auto now = home(entry(QuellaneWidgetState::onGoing(value)), WidgetFamily::systemMedium, "17.0");
    EXPECT_GT(find(old, "chip")->frame.minX(), find(now, "chip")->frame.minX());
}

namespace {

void expectSegments(const std::vector<Segment>& got, const std::vector<Segment>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_NEAR(got[i].x, want[i].x, 0.01);
        EXPECT_NEAR(got[i].width, want[i].width, 0.01);
    }
}

}  // namespace

TEST_F(QuellaneWidgetTests, TimeSegmentsOfTheWindows) {
    using K = Segment::Kind;
    const double W = 297;  // the medium strip: 329 less 16 on each side
    auto segments = [&](platform::Date start, platform::Date end) {
        return QuellaneWidget::TimeSegmentShape{start, end, 4}.segments(W);
    };
    expectSegments(segments(today(9, 0), today(9, 45)), {{K::fullyRounded, 0, 297, 3}});
    EXPECT_EQ(segments(today(9, 0), today(9, 45))[0].radius, 3);
    expectSegments(segments(today(9, 0), today(10, 0)), {{K::leftRounded, 0, 148, 4}, {K::rightRounded, 149, 148, 4}});
    const double u3 = 298.0 / 3 - 1;
    expectSegments(
        segments(today(9, 0), today(11, 0)),
        {{K::leftRounded, 0, u3, 4}, {K::plain, u3 + 1, u3, 4}, {K::rightRounded, 2 * u3 + 2, 297 - 2 * u3 - 2, 4}});
    expectSegments(segments(today(9, 30), today(11, 0)),
                   {{K::leftRounded, 0, 74, 4}, {K::plain, 75, 148, 4}, {K::rightRounded, 224, 73, 4}});
    expectSegments(segments(today(22, 30), today(1, 0) + 86400), {{K::leftRounded, 0, 49, 4},
                                                                  {K::rightRounded, 50, 98, 4},
                                                                  {K::leftRounded, 150, 98, 4},
                                                                  {K::rightRounded, 249, 48, 4}});
    expectSegments(segments(today(23, 15), today(0, 45) + 86400),
                   {{K::fullyRounded, 0, 110.625, 4}, {K::fullyRounded, 112.625, 184.375, 4}});
}

TEST_F(QuellaneWidgetTests, SegmentsStayInsideTheStripWhenTheWindowIsShorterThanItsClockHours) {
    // A start thirty seconds past the hour, and a window across the spring change
    // (Berlin, 31 March 2024, 02:00 skipped): the last hour once came out with a
    // negative width, starting beyond the strip's end.
    const std::vector<std::pair<platform::Date, platform::Date>> windows{
        {today(9, 0, 30), today(12, 0)},
        {local(2024, 3, 31, 1, 0), local(2024, 3, 31, 4, 0)},
    };
    for (const auto& [start, end] : windows) {
        for (double W : {297.0, 123.0}) {
            const auto list = QuellaneWidget::TimeSegmentShape{start, end, 4}.segments(W);
            ASSERT_EQ(list.size(), 4u);
            double previousEnd = 0;
            for (const auto& segment : list) {
                EXPECT_GE(segment.width, 0);
                EXPECT_GE(segment.x, previousEnd - 1e-9);
                EXPECT_LE(segment.x + segment.width, W + 1e-9);
                previousEnd = segment.x + segment.width;
            }
            EXPECT_EQ(list.back().kind, Segment::Kind::rightRounded);
            EXPECT_NEAR(list.back().x, W, 1e-9);
            EXPECT_EQ(list.back().width, 0);
            // The path holds only the segments that have a width, all inside the rectangle.
            const auto path = QuellaneWidget::TimeSegmentShape{start, end, 4}.path(platform::Rect(10, 0, W, 14));
            for (const auto& element : path.elements())
                if (element.kind != platform::Path::Element::Kind::close) {
                    EXPECT_LE(element.points[0].x, 10 + W + 1e-9);
                }
        }
    }
}

TEST_F(QuellaneWidgetTests, FillColoursByBreakLightAndStandBy) {
    struct Case {
        bool breaking, light, standBy;
        std::string hex;
    };
    // #BFBFBF; D6DCE3 at 0.5 × 0.9; #3399FF at 0.9; #659EF0 at 1, or 0.9 × 0.9.
    const std::vector<Case> cases{
        {true, true, false, "#bfbfbfff"},  {true, false, false, "#d6dce373"},  {false, false, true, "#3399ffe6"},
        {false, true, false, "#659ef0ff"}, {false, false, false, "#659ef0cf"}, {true, false, true, "#d6dce373"},
    };
    for (const auto& c : cases) {
        Entry e = entry(QuellaneWidgetState::noQuellane(), c.light ? WidgetTheme::light : WidgetTheme::dark);
        e.widgetEnvironment.isStandBy = c.standBy;
        EXPECT_EQ(query::hex(QuellaneWidget::ProgressContent::fillColor(e, c.breaking)), c.hex)
            << c.breaking << c.light << c.standBy;
    }
}

TEST_F(QuellaneWidgetTests, LockScreenTitlesRingStartTextAndCountdown) {
    using LS = LSQuellaneWidget;
    auto lock = [&](QuellaneWidgetState state, WidgetFamily family, std::string version = "16.1") {
        return draw(LS::content({platform::Date::now(), std::move(state)}), family, version).tree;
    };
    // Titles by state.
    EXPECT_EQ(shown(lock(QuellaneWidgetState::noQuellane(), WidgetFamily::accessoryInline), "title"), "No schedule");
    EXPECT_EQ(shown(lock(QuellaneWidgetState::noActiveQuellane(), WidgetFamily::accessoryRectangular), "title"),
              "No schedule");
    EXPECT_EQ(
        shown(lock(QuellaneWidgetState::nextQuellane(today(18, 30)), WidgetFamily::accessoryRectangular), "title"),
        "Apps are free");
    EXPECT_EQ(shown(lock(QuellaneWidgetState::onGoing(running()), WidgetFamily::accessoryRectangular), "title"),
              "Blocking");
    EXPECT_EQ(shown(lock(QuellaneWidgetState::onGoing(running(true)), WidgetFamily::accessoryInline), "title"),
              "Taking a break");
    // Nothing but the title row when there is nothing to show.
    auto empty = lock(QuellaneWidgetState::noQuellane(), WidgetFamily::accessoryRectangular);
    EXPECT_FALSE(find(empty, "beginAt"));
    EXPECT_FALSE(find(empty, "countdown"));

    // The circular ring runs only for a window without a break, from iOS 16.1.
    EXPECT_TRUE(find(lock(QuellaneWidgetState::onGoing(running()), WidgetFamily::accessoryCircular), "ring"));
    EXPECT_FALSE(find(lock(QuellaneWidgetState::onGoing(running()), WidgetFamily::accessoryCircular, "16.0"), "ring"));
    EXPECT_FALSE(find(lock(QuellaneWidgetState::onGoing(running(true)), WidgetFamily::accessoryCircular), "ring"));
    EXPECT_FALSE(find(lock(QuellaneWidgetState::nextQuellane(today(18, 30)), WidgetFamily::accessoryCircular), "ring"));

    // The start text: the clock alone today, the day and month before it on another day.
    dorvane::Settings::setUsing24HoursFormat(false);
    EXPECT_EQ(
        shown(lock(QuellaneWidgetState::nextQuellane(today(18, 30)), WidgetFamily::accessoryRectangular), "beginAt"),
        "Blocking begins at 6:30PM");
    dorvane::Settings::setUsing24HoursFormat(true);
    EXPECT_EQ(shown(lock(QuellaneWidgetState::nextQuellane(today(8, 0) + 86400), WidgetFamily::accessoryRectangular),
                    "beginAt"),
              "Blocking begins at May 2, 08:00");

    // A break's countdown runs over the break, not the window.
    EXPECT_EQ(shown(lock(QuellaneWidgetState::onGoing(running(true)), WidgetFamily::accessoryRectangular), "countdown"),
              "15:00 to go");
    EXPECT_EQ(shown(lock(QuellaneWidgetState::onGoing(running()), WidgetFamily::accessoryRectangular), "countdown"),
              "7:00:00 to go");
    EXPECT_EQ(LS::EntryView::countdownInterval(running(true)), platform::DateInterval(today(10, 0), today(10, 15)));
    EXPECT_TRUE(find(lock(QuellaneWidgetState::onGoing(running(true)), WidgetFamily::accessoryRectangular), "bar"));
}

// Every state and family drawn as the system draws it; a few kept as reference pictures.
TEST_F(QuellaneWidgetTests, PicturesOfEveryStateAndFamily) {
    using platform::ColorScheme;
    using platform::WidgetRenderingMode;
    dorvane::Settings::setUsing24HoursFormat(false);  // the pictures never depend on the locale's detection
    const auto out = std::filesystem::path(testing::TempDir()) / "quellane-pictures";
    std::filesystem::create_directories(out);
    const std::vector<std::pair<std::string, QuellaneWidgetState>> states{
        {"none", QuellaneWidgetState::noQuellane()},
        {"inactive", QuellaneWidgetState::noActiveQuellane()},
        {"next", QuellaneWidgetState::nextQuellane(today(18, 30) + 86400)},
        {"running", QuellaneWidgetState::onGoing(running())},
        {"break", QuellaneWidgetState::onGoing(running(true))},
    };
    const std::vector<std::string> kept{"quellane-small-running-light",   "quellane-medium-break-dark",
                                        "quellane-small-running-standby", "quellane-medium-running-accented",
                                        "quellane-medium-next-light",     "quellane-lock-rectangular-running",
                                        "quellane-lock-circular-running"};
    auto check = [&](const std::string& name, const platform::RenderedWidget& rendered) {
        ASSERT_TRUE(rendered.image) << name;
        rendered.image->writePNG(out / (name + ".png"));
        if (std::find(kept.begin(), kept.end(), name) != kept.end()) {
            EXPECT_TRUE(widgettest::matchesReference(*rendered.image, name)) << name;
        }
    };
    for (const auto& [stateName, state] : states) {
        for (auto [family, familyName] : std::vector<std::pair<WidgetFamily, std::string>>{
                 {WidgetFamily::systemSmall, "small"}, {WidgetFamily::systemMedium, "medium"}}) {
            const Entry e = entry(state);
            const auto view = QuellaneWidget::content(e);
            const std::string base = "quellane-" + familyName + "-" + stateName;
            check(base + "-light", draw(view, family, "17.0", false, ColorScheme::light));
            check(base + "-dark", draw(view, family, "17.0", false, ColorScheme::dark));
            check(base + "-standby", draw(view, family, "17.0", true, ColorScheme::dark));
            check(base + "-accented",
                  draw(view, family, "18.0", false, ColorScheme::dark, WidgetRenderingMode::accented));
        }
        for (auto [family, familyName] :
             std::vector<std::pair<WidgetFamily, std::string>>{{WidgetFamily::accessoryInline, "inline"},
                                                               {WidgetFamily::accessoryCircular, "circular"},
                                                               {WidgetFamily::accessoryRectangular, "rectangular"}}) {
            check("quellane-lock-" + familyName + "-" + stateName,
                  draw(LSQuellaneWidget::content({platform::Date::now(), state}), family, "16.1"));
        }
    }
}
