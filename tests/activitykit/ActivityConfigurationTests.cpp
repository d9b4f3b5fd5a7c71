#include <gtest/gtest.h>

#include "platform/activitykit/ActivityConfiguration.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "support/TestSupport.hpp"

namespace ui = platform::ui;
using platform::ActivityPresentation;
using platform::DynamicIslandRegionPosition;
using platform::Text;

namespace {

struct BreakAttributes {
    static constexpr const char* name = "LAQuellaneActivityAttributes";
    struct ContentState {
        platform::DateInterval breakInterval;
    };
};

platform::ActivityConfiguration<BreakAttributes> configuration() {
    using Context = platform::ActivityViewContext<BreakAttributes>;
    return platform::ActivityConfiguration<BreakAttributes>(
        [](const Context& context) {
            return ui::HStack({Text::verbatim("Break").view().identifier("title"), ui::Spacer(),
                               Text::timerInterval(context.state.breakInterval).view().identifier("timer")})
                .padding(16);
        },
        [](const Context& context) {
            platform::DynamicIsland island;
            island.expanded = {
                {DynamicIslandRegionPosition::leading, 0, Text::verbatim("Break").view().identifier("leading")},
                {DynamicIslandRegionPosition::trailing, 0,
                 Text::timerInterval(context.state.breakInterval).view().identifier("trailing")},
                {DynamicIslandRegionPosition::bottom, 0,
                 ui::ProgressView(context.state.breakInterval).identifier("bottom")},
            };
            island.compactLeading = ui::SystemImage("cup.and.saucer.fill");
            island.compactTrailing = Text::timerInterval(context.state.breakInterval).view().identifier("compact");
            island.minimal = ui::SystemImage("cup.and.saucer.fill").identifier("minimal");
            island.widgetURL = platform::URL::fromString("dorvane://x-callback-url/schedule-list");
            return island;
        });
}

}  // namespace

class ActivityConfigurationTests : public testsupport::PlatformTest {};

TEST_F(ActivityConfigurationTests, ContextIsStaleFromTheStaleDate) {
    platform::Date now = testsupport::referenceDate();
    platform::ActivityContent<BreakAttributes> content{{platform::DateInterval(now, 600.0)}, now + 600, 0};
    EXPECT_FALSE(platform::makeActivityViewContext(BreakAttributes{}, content, "a1", now + 599).isStale);
    EXPECT_TRUE(platform::makeActivityViewContext(BreakAttributes{}, content, "a1", now + 600).isStale);
    content.staleDate.reset();
    EXPECT_FALSE(platform::makeActivityViewContext(BreakAttributes{}, content, "a1", now + 6000).isStale);
}

TEST_F(ActivityConfigurationTests, EveryPresentationDrawsAtItsSize) {
    platform::Date now = testsupport::referenceDate();
    auto config = configuration().supplementalActivityFamilies(
        {platform::ActivityFamily::small, platform::ActivityFamily::medium});
    EXPECT_EQ(config.attributesName(), "LAQuellaneActivityAttributes");
    EXPECT_EQ(config.supplementalFamilies().size(), 2u);
    auto context = platform::makeActivityViewContext(
        BreakAttributes{}, platform::ActivityContent<BreakAttributes>{{platform::DateInterval(now, 600.0)}, {}, 0},
        "a1", now);
    platform::EnvironmentValues env;
    env.now = now + 60;
    for (auto presentation :
         {ActivityPresentation::lockScreen, ActivityPresentation::expanded, ActivityPresentation::compactLeading,
          ActivityPresentation::compactTrailing, ActivityPresentation::minimal}) {
        auto rendered = platform::renderActivity(config.view(presentation, context), presentation, env);
        ASSERT_TRUE(rendered.image) << platform::activityPresentationName(presentation);
        EXPECT_EQ(rendered.image->width(), platform::activityCanvasSize(presentation).width);
        EXPECT_FALSE(rendered.image->isBlank());
    }
    // The expanded island: leading and trailing on top, the bottom region under them.
    auto expanded = platform::renderActivity(config.view(ActivityPresentation::expanded, context),
                                             ActivityPresentation::expanded, env);
    const auto& tree = expanded.tree;
    auto frame = [&](const char* id) { return platform::query::findOne(tree, platform::query::identifier(id))->frame; };
    EXPECT_LT(frame("leading").maxX(), frame("trailing").minX());
    // Inside the island's 20-point content margin on the trailing side.
    EXPECT_EQ(frame("trailing").maxX(), 374 - 20);
    EXPECT_GE(frame("bottom").minY(), frame("trailing").maxY());
    EXPECT_EQ(platform::query::shownText(*platform::query::findOne(tree, platform::query::identifier("trailing"))),
              "9:00");
    EXPECT_TRUE(platform::query::findOne(tree, platform::query::link("dorvane://x-callback-url/schedule-list")));
    // The lock screen is as tall as its content.
    auto lock = platform::renderActivity(config.view(ActivityPresentation::lockScreen, context),
                                         ActivityPresentation::lockScreen, env);
    EXPECT_LT(lock.image->height(), 220);
}
