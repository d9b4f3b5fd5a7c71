#include <gtest/gtest.h>

#include "platform/ui/Builder.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/widgetkit/ControlConfiguration.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"
#include "support/TestSupport.hpp"

namespace ui = platform::ui;
using platform::Color;
using platform::Date;
using platform::Text;
using platform::TimelineProviderContext;
using platform::TimelineReloadPolicy;
using platform::View;
using platform::WidgetFamily;

namespace {

struct CountEntry {
    Date date;
    int count = 0;
};

struct CountIntent {
    int step = 1;
};

// Entries a minute apart, counting up by the intent's step.
class CountProvider : public platform::IntentTimelineProvider<CountEntry, CountIntent> {
public:
    CountEntry placeholder(const TimelineProviderContext& context) const override {
        return {context.environment.now, 0};
    }
    void getSnapshot(const CountIntent& intent, const TimelineProviderContext& context,
                     std::function<void(CountEntry)> completion) const override {
        completion({context.environment.now, intent.step});
    }
    void getTimeline(const CountIntent& intent, const TimelineProviderContext& context,
                     std::function<void(platform::Timeline<CountEntry>)> completion) const override {
        platform::Timeline<CountEntry> timeline;
        for (int i = 0; i < 3; ++i) timeline.entries.push_back({context.environment.now + 60.0 * i, i * intent.step});
        timeline.policy = TimelineReloadPolicy::after(context.environment.now + 600);
        completion(timeline);
    }
};

View countView(const CountEntry& entry) {
    return Text::verbatim(std::to_string(entry.count)).view().identifier("count");
}

TimelineProviderContext contextAt(Date now) {
    TimelineProviderContext context;
    context.environment.now = now;
    return context;
}

}  // namespace

class WidgetConfigurationTests : public testsupport::PlatformTest {};

TEST_F(WidgetConfigurationTests, ReloadPoliciesDescribeThemselves) {
    EXPECT_EQ(TimelineReloadPolicy::atEnd().description(), "atEnd");
    EXPECT_EQ(TimelineReloadPolicy::never().description(), "never");
    auto after = TimelineReloadPolicy::after(testsupport::referenceDate());
    EXPECT_EQ(after.description(), "after 2024-05-01 08:30:00 +0000");
    EXPECT_EQ(after.kind(), TimelineReloadPolicy::Kind::after);
    EXPECT_EQ(after.date(), testsupport::referenceDate());
    EXPECT_FALSE(TimelineReloadPolicy::atEnd().date());
}

TEST_F(WidgetConfigurationTests, IntentConfigurationAsksTheProviderWithTheIntentAndMakesViews) {
    int step = 5;
    auto configuration = platform::IntentConfiguration("CountWidget", "CountIntent",
                                                       std::function<CountIntent()>([&] { return CountIntent{step}; }),
                                                       std::make_shared<const CountProvider>(), countView)
                             .configurationDisplayName("Count")
                             .description("Counts.")
                             .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::accessoryInline})
                             .contentMarginsDisabled();
    EXPECT_EQ(configuration.kind(), "CountWidget");
    EXPECT_EQ(configuration.intentKind(), "CountIntent");
    EXPECT_EQ(configuration.displayName(), "Count");
    EXPECT_EQ(configuration.families().size(), 2u);
    EXPECT_TRUE(configuration.contentMarginsAreDisabled());

    std::optional<platform::WidgetTimelineViews> timeline;
    configuration.getTimeline(contextAt(testsupport::referenceDate()), [&](auto views) { timeline = views; });
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->entries.size(), 3u);
    EXPECT_EQ(timeline->entries[2].date, testsupport::referenceDate() + 120);
    EXPECT_EQ(timeline->policy, TimelineReloadPolicy::after(testsupport::referenceDate() + 600));
    platform::EnvironmentValues env;
    auto tree = platform::resolve(timeline->entries[2].view, env);
    EXPECT_EQ(platform::query::shownText(tree), "10");

    std::optional<platform::WidgetEntryView> snapshot;
    configuration.getSnapshot(contextAt(testsupport::referenceDate()), [&](auto view) { snapshot = view; });
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(platform::query::shownText(platform::resolve(snapshot->view, env)), "5");
    EXPECT_EQ(platform::query::shownText(
                  platform::resolve(configuration.placeholder(contextAt(testsupport::referenceDate())).view, env)),
              "0");
}

TEST_F(WidgetConfigurationTests, ContentMarginsFromIOS17UnlessDisabled) {
    View content = ui::Rectangle().identifier("content");
    struct Case {
        const char* system;
        bool disabled;
        double inset;
    };
    for (const Case& c : {Case{"16.4", false, 0}, Case{"17.0", false, 16}, Case{"17.0", true, 0}}) {
        platform::EnvironmentValues env;
        env.systemVersion = platform::OperatingSystemVersion::parse(c.system);
        platform::WidgetRenderRequest request;
        request.contentMarginsDisabled = c.disabled;
        auto rendered = platform::renderWidget(content, request, env);
        const auto* node = platform::query::findOne(rendered.tree, platform::query::identifier("content"));
        ASSERT_TRUE(node);
        EXPECT_EQ(node->frame, platform::Rect(c.inset, c.inset, 155 - 2 * c.inset, 155 - 2 * c.inset)) << c.system;
        ASSERT_TRUE(rendered.image);
        EXPECT_EQ(rendered.image->pixelWidth(), 310);
    }
    // A content-margins modifier in the tree disables them too.
    platform::EnvironmentValues env;
    auto rendered = platform::renderWidget(content.contentMarginsDisabled(), {}, env);
    EXPECT_EQ(platform::query::findOne(rendered.tree, platform::query::identifier("content"))->frame.minX(), 0);
}

TEST_F(WidgetConfigurationTests, TheCanvasFollowsTheFamilyAndStandBy) {
    View view = Text::verbatim("42").view().containerBackground(ui::ColorView(Color::rgb(1, 0, 0)));
    platform::EnvironmentValues env;
    for (auto family : {WidgetFamily::systemMedium, WidgetFamily::systemExtraLarge, WidgetFamily::accessoryCircular,
                        WidgetFamily::accessoryRectangular, WidgetFamily::accessoryInline}) {
        platform::WidgetRenderRequest request;
        request.family = family;
        auto rendered = platform::renderWidget(view, request, env);
        ASSERT_TRUE(rendered.image);
        EXPECT_EQ(rendered.image->width(), platform::widgetCanvasSize(family).width);
        EXPECT_EQ(rendered.image->height(), platform::widgetCanvasSize(family).height);
        EXPECT_EQ(rendered.tree.env->widgetFamily, family);
        // Accessory widgets are drawn vibrant, on the lock screen.
        EXPECT_EQ(rendered.tree.env->widgetRenderingMode, platform::isSystemFamily(family)
                                                              ? platform::WidgetRenderingMode::fullColor
                                                              : platform::WidgetRenderingMode::vibrant);
    }
    platform::WidgetRenderRequest standBy;
    standBy.standBy = true;
    auto rendered = platform::renderWidget(view, standBy, env);
    EXPECT_FALSE(rendered.tree.env->showsWidgetContainerBackground);
    EXPECT_EQ(rendered.image->pixel(40, 40), Color::black().premultipliedARGB());
    // On StandBy's black the widget takes the dark appearance, whatever the phone's.
    EXPECT_EQ(rendered.tree.env->colorScheme, platform::ColorScheme::dark);
    auto home = platform::renderWidget(view, {}, env);
    EXPECT_EQ(home.image->pixel(40, 40), Color::rgb(1, 0, 0).premultipliedARGB());
}

TEST_F(WidgetConfigurationTests, ControlsShowTheirValueAndRunTheirAction) {
    struct Provider : platform::ControlValueProvider<bool> {
        bool previewValue() const override { return false; }
        bool currentValue() const override { return true; }
    };
    std::vector<bool> set;
    int performed = 0;
    platform::nodes::Button action{"Quellane Control", {}, [&] { ++performed; }};
    auto control = platform::StaticControlConfiguration(
                       "app.dorvane.Control.Quellane", std::make_shared<const Provider>(),
                       std::function<platform::ControlTemplate(const bool&)>([&](const bool& isOn) {
                           return platform::ControlWidgetToggle("Break", "cup.and.saucer.fill", isOn, action,
                                                                [&](bool value) { set.push_back(value); });
                       }))
                       .displayName("Quellane");
    EXPECT_EQ(control.controlTemplate(true).isOn, false);
    EXPECT_EQ(control.controlTemplate().isOn, true);
    auto tree = platform::resolve(control.tile(), platform::EnvironmentValues());
    const auto* button = platform::query::findOne(tree, platform::query::kind("Button"));
    ASSERT_TRUE(button);
    const auto& data = std::get<platform::nodes::Button>(button->data);
    EXPECT_EQ(data.intentName, "Quellane Control");
    data.action();
    EXPECT_EQ(set, std::vector<bool>{false});  // on now: a tap turns it off
    EXPECT_EQ(performed, 1);
    EXPECT_TRUE(platform::query::findOne(tree, platform::query::text("Break")));
}
