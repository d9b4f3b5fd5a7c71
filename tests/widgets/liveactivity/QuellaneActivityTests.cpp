#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../WidgetTestSupport.hpp"
#include "core/Extensions/ViewHelpers.hpp"
#include "platform/activitykit/ActivityConfiguration.hpp"
#include "widgets/liveactivity/LAQuellaneActivityWidget.hpp"

using dorvane::LAQuellaneActivityAttributes;
using dorvane::LAQuellaneActivityWidget;
using platform::ActivityPresentation;
using platform::ResolvedNode;
namespace query = platform::query;

namespace {

using QuellaneState = LAQuellaneActivityAttributes::ContentState;
using Config = platform::ActivityConfiguration<LAQuellaneActivityAttributes>;

class QuellaneActivityTests : public widgettest::WidgetTest {
protected:
    platform::Date start = testsupport::referenceDate();
    QuellaneState state{start, start + 3600, 1200};

    static platform::ActivityViewContext<LAQuellaneActivityAttributes> context(const QuellaneState& state) {
        return {LAQuellaneActivityAttributes{}, state, "break-1", false};
    }
    // The presentation drawn at `now` on `version`.
    platform::RenderedWidget draw(ActivityPresentation presentation, const QuellaneState& s, platform::Date now,
                                  const std::string& version = "18.0",
                                  platform::ColorScheme scheme = platform::ColorScheme::dark) const {
        auto env = environment(version);
        env.now = now;
        env.colorScheme = scheme;
        auto config = LAQuellaneActivityWidget{}.configuration(env.systemVersion);
        return platform::renderActivity(config->view(presentation, context(s)), presentation, env);
    }
    static const ResolvedNode& find(const ResolvedNode& tree, const std::string& id) {
        const auto* node = query::findOne(tree, query::identifier(id));
        if (!node) throw std::runtime_error("no " + id);
        return *node;
    }
    // The style of the text run of a node showing a concatenated text.
    static const platform::Text::Run& run(const ResolvedNode& node, std::size_t index) {
        const auto* text = query::findAll(node, query::kind("Text")).front();
        return std::get<platform::nodes::TextLeaf>(text->data).text->runs().at(index);
    }
};

TEST_F(QuellaneActivityTests, TheStopLinkLiesInsideTheScheduleListLink) {
    auto lock = draw(ActivityPresentation::lockScreen, state, start + 60);
    const auto& stop = find(lock.tree, "button.stop");
    EXPECT_EQ(query::linkURL(stop)->absoluteString(), "dorvane://x-callback-url/stop-quellane-break");
    EXPECT_EQ(query::linkURL(find(lock.tree, "title"))->absoluteString(), "dorvane://x-callback-url/schedule-list");
    // The stop link is nested in the schedule-list link, not beside it.
    bool inside = false;
    for (const auto* n = stop.parent; n; n = n->parent)
        if (const auto* link = std::get_if<platform::nodes::Link>(&n->data))
            inside = inside || link->url.absoluteString() == "dorvane://x-callback-url/schedule-list";
    EXPECT_TRUE(inside);
}

TEST_F(QuellaneActivityTests, LockScreenAndStandByLayoutValues) {
    struct Case {
        ActivityPresentation presentation;
        double ring, height, countdownSize, suffixSize;
        const char* suffixColor;
        double stop;
    };
    for (const Case& c : {Case{ActivityPresentation::lockScreen, 58, 90, 28, 18, "#666666ff", 40},
                          Case{ActivityPresentation::standBy, 110, 150, 40, 15, "#ffffffff", 48}}) {
        SCOPED_TRACE(platform::activityPresentationName(c.presentation));
        auto drawn = draw(c.presentation, state, start + 60);
        EXPECT_EQ(find(drawn.tree, "ring").frame.width(), c.ring);
        EXPECT_EQ(find(drawn.tree, "ring").frame.height(), c.ring);
        const auto* medium =
            query::findOne(drawn.tree, query::component("LAQuellaneActivityWidget.MediumActivityView"));
        if (c.presentation == ActivityPresentation::lockScreen)
            EXPECT_EQ(medium->frame.height(), c.height);
        else
            EXPECT_GE(medium->frame.height(), c.height);
        const auto& countdown = find(drawn.tree, "countdown");
        EXPECT_EQ(run(countdown, 0).style.font->pointSize(), c.countdownSize);
        EXPECT_EQ(run(countdown, 1).style.font->pointSize(), c.suffixSize);
        EXPECT_EQ(query::hex(std::get<platform::DynamicColor>(*run(countdown, 1).style.foreground).light()),
                  c.suffixColor);
        EXPECT_EQ(find(drawn.tree, "button.stop").frame.width(), c.stop);
        EXPECT_EQ(query::shownText(countdown), "59:00 to go");
    }
}

TEST_F(QuellaneActivityTests, CountdownsShowHoursAndStopAtZero) {
    EXPECT_EQ(query::shownText(find(draw(ActivityPresentation::compactTrailing, state, start).tree, "island.trailing")),
              "1:00:00");
    EXPECT_EQ(query::shownText(find(draw(ActivityPresentation::compactTrailing, state, start + 3599).tree,
                                    "island.trailing")),
              "0:01");
    // Past its end the count-down stands at zero and the ring stays full.
    auto ended = draw(ActivityPresentation::compactLeading, state, start + 4000);
    EXPECT_EQ(query::shownText(find(draw(ActivityPresentation::compactTrailing, state, start + 4000).tree,
                                    "island.trailing")),
              "0:00");
    const auto* ring = query::findOne(ended.tree, query::kind("ProgressView"));
    ASSERT_TRUE(ring);
    const auto& leaf = std::get<platform::nodes::ProgressLeaf>(ring->data);
    EXPECT_FALSE(leaf.countsDown);
    EXPECT_EQ(platform::query::hex(std::get<platform::DynamicColor>(*leaf.tint).light()), "#4ca6ffff");
}

TEST_F(QuellaneActivityTests, AReversedIntervalDrawsAsEnded) {
    QuellaneState reversed{start + 600, start, 0};
    auto drawn = draw(ActivityPresentation::lockScreen, reversed, start + 60);
    EXPECT_EQ(query::shownText(find(drawn.tree, "countdown")), "0:00 to go");
}

TEST_F(QuellaneActivityTests, RemainingAllowanceChangesNothing) {
    QuellaneState other{start, start + 3600, 5};
    for (auto presentation : {ActivityPresentation::lockScreen, ActivityPresentation::expanded,
                              ActivityPresentation::smallFamily}) {
        EXPECT_EQ(query::dump(draw(presentation, state, start + 60).tree),
                  query::dump(draw(presentation, other, start + 60).tree));
    }
}

TEST_F(QuellaneActivityTests, FamiliesAndTheSmallLayoutFromIOS18) {
    EXPECT_TRUE(LAQuellaneActivityWidget{}.configuration({17, 4, 0})->supplementalFamilies().empty());
    EXPECT_EQ(LAQuellaneActivityWidget{}.configuration({18, 0, 0})->supplementalFamilies(),
              (std::vector<platform::ActivityFamily>{platform::ActivityFamily::small, platform::ActivityFamily::medium}));
    auto small18 = draw(ActivityPresentation::smallFamily, state, start + 60, "18.0");
    EXPECT_TRUE(query::findOne(small18.tree, query::component("LAQuellaneActivityWidget.SmallActivityView")));
    EXPECT_EQ(query::font(find(small18.tree, "title"))->pointSize(), 17);
    EXPECT_EQ(find(small18.tree, "bar").frame.width(), 176.0 - 15);  // the whole width at 3× thickness
    auto small17 = draw(ActivityPresentation::smallFamily, state, start + 60, "17.4");
    EXPECT_FALSE(query::findOne(small17.tree, query::component("LAQuellaneActivityWidget.SmallActivityView")));
}

TEST_F(QuellaneActivityTests, NarrowScreensPadByTen) {
    for (bool small : {false, true}) {
        dorvane::ScreenSizeDetector::setIsSmallSize(small);
        auto drawn = draw(ActivityPresentation::lockScreen, state, start + 60);
        const auto& ring = find(drawn.tree, "ring");
        EXPECT_EQ(ring.frame.minX(), small ? 10 : 16);
    }
    dorvane::ScreenSizeDetector::setIsSmallSize(false);
}

TEST_F(QuellaneActivityTests, ExpandedIslandKeepsItsContentClearOfTheEdge) {
    for (platform::Date now : {start + 60, start + 3000}) {
        auto drawn = draw(ActivityPresentation::expanded, state, now);
        const auto canvas = platform::activityCanvasSize(ActivityPresentation::expanded);
        EXPECT_EQ(widgettest::cutByTheEdge(drawn.tree, canvas, 44), std::vector<std::string>{});
    }
}

// The card is black in either scheme: its content takes the dark scheme, so the ring's track
// shows on it as in the dark scheme rather than as black on black.
TEST_F(QuellaneActivityTests, TheRingsTrackShowsOnTheBlackCardInEitherScheme) {
    for (auto presentation : {ActivityPresentation::lockScreen, ActivityPresentation::mediumFamily}) {
        const auto light = draw(presentation, state, start + 1200, "18.0", platform::ColorScheme::light);
        const auto dark = draw(presentation, state, start + 1200, "18.0", platform::ColorScheme::dark);
        ASSERT_TRUE(light.image && dark.image);
        // A third of the break has passed: the ring's left side is track only.
        const platform::Rect ring = find(light.tree, "ring").frame;
        const platform::Image& image = *light.image;
        const auto pixel = [&](const platform::Image& picture) {
            return picture.pixel(static_cast<int>((ring.minX() + 2) * picture.scale()),
                                 static_cast<int>((ring.minY() + ring.height() / 2) * picture.scale()));
        };
        const platform::Color track = platform::Color::fromPremultipliedARGB(pixel(image));
        EXPECT_GT(track.red + track.green + track.blue, 0.3) << platform::activityPresentationName(presentation);
        EXPECT_EQ(pixel(image), pixel(*dark.image)) << platform::activityPresentationName(presentation);
    }
}

TEST_F(QuellaneActivityTests, EveryPresentationDraws) {
    const char* out = std::getenv("DORVANE_PICTURES");
    for (auto scheme : {platform::ColorScheme::light, platform::ColorScheme::dark})
        for (auto presentation :
             {ActivityPresentation::lockScreen, ActivityPresentation::standBy, ActivityPresentation::expanded,
              ActivityPresentation::compactLeading, ActivityPresentation::compactTrailing,
              ActivityPresentation::minimal, ActivityPresentation::smallFamily, ActivityPresentation::mediumFamily}) {
            auto drawn = draw(presentation, state, start + 1200, "18.0", scheme);
            ASSERT_TRUE(drawn.image);
            EXPECT_FALSE(drawn.image->isBlank());
            std::string name = "break-activity-" + platform::activityPresentationName(presentation) +
                               (scheme == platform::ColorScheme::dark ? "-dark" : "-light");
            if (out) drawn.image->writePNG(std::filesystem::path(out) / (name + ".png"));
            EXPECT_TRUE(widgettest::matchesReference(*drawn.image, name)) << name;
        }
}

}  // namespace
