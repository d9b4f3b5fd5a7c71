#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "../WidgetTestSupport.hpp"
#include "core/Extensions/Colors.hpp"
#include "platform/activitykit/ActivityConfiguration.hpp"
#include "widgets/liveactivity/ActivitySupport.hpp"
#include "widgets/liveactivity/FocusRing.hpp"
#include "widgets/liveactivity/LAFocusActivityWidget.hpp"

using dorvane::FocusType;
using dorvane::LAFocusActivityAttributes;
using dorvane::LAFocusActivityWidget;
using dorvane::LAFocusTimerProgressView;
using platform::ActivityPresentation;
using platform::ResolvedNode;
namespace query = platform::query;
using Phase = LAFocusActivityAttributes::FocusState;
using FocusActivityState = LAFocusActivityAttributes::ContentState;

namespace {

FocusType pomodoro() {
    return FocusType::pomodoro(1500, 300, 4, 900, false);
}

struct Fields {
    FocusType type = pomodoro();
    Phase phase = Phase::focus;
    bool paused = false;
    bool interrupted = false;
    double total = 4200;
    double session = 600;
    double goal = 1500;
    std::int64_t finished = 3;
    std::optional<double> pauseLeft = std::nullopt;
    std::optional<std::string> emoji = std::string("📚");
    std::optional<std::string> focusID = std::string("focus-1");
};

class FocusActivityTests : public widgettest::WidgetTest {
protected:
    platform::Date date = testsupport::referenceDate();

    FocusActivityState state(const Fields& f) const {
        return FocusActivityState(date, f.focusID, "Writing", f.emoji, f.type, f.phase, f.paused, f.interrupted, f.total,
                     f.session, f.goal, f.finished, f.pauseLeft);
    }
    static LAFocusActivityWidget::Context context(const FocusActivityState& s) {
        return {LAFocusActivityAttributes{}, s, "activity-7", false};
    }
    platform::RenderedWidget draw(ActivityPresentation presentation, const FocusActivityState& s, double after = 0,
                                  platform::ColorScheme scheme = platform::ColorScheme::dark,
                                  const std::string& version = "18.0") const {
        auto env = environment(version);
        env.now = date + after;
        env.colorScheme = scheme;
        auto config = LAFocusActivityWidget{}.configuration(env.systemVersion);
        return platform::renderActivity(config->view(presentation, context(s)), presentation, env);
    }
    static const ResolvedNode* find(const ResolvedNode& tree, const std::string& id) {
        return query::findOne(tree, query::identifier(id));
    }
    static std::string shown(const ResolvedNode& tree, const std::string& id) {
        const auto* node = find(tree, id);
        return node ? query::shownText(*node) : "<none>";
    }
    static std::string colourOf(const ResolvedNode& node) {
        auto colour = query::foregroundColor(node);
        return colour ? query::hex(*colour) : "<none>";
    }
    static std::string url(const ResolvedNode& tree, const std::string& id) {
        const auto* node = find(tree, id);
        if (!node) return "<none>";
        auto link = query::linkURL(*node);
        return link ? link->absoluteString() : "<no link>";
    }
};

}  // namespace

TEST_F(FocusActivityTests, FooterCondition) {
    struct Case {
        Fields fields;
        bool expected;
    };
    Fields pausedAddTime{.type = FocusType::addTime(), .paused = true};
    Fields breakPhase{.phase = Phase::break_, .session = 100, .goal = 300};
    Fields pomodoroFocus{};
    Fields countdownWithin{.type = FocusType::countdown(1500), .session = 1500};
    Fields countdownPast{.type = FocusType::countdown(1500), .session = 1501};
    Fields addTime{.type = FocusType::addTime()};
    Fields ended{.phase = Phase::ended};
    for (const auto& [fields, expected] : {Case{pausedAddTime, true}, Case{breakPhase, true}, Case{pomodoroFocus, true},
                                           Case{countdownWithin, false}, Case{countdownPast, true},
                                           Case{addTime, false}, Case{ended, false}})
        EXPECT_EQ(LAFocusActivityWidget::footerCondition(state(fields)), expected);
}

TEST_F(FocusActivityTests, FooterLines) {
    struct Case {
        Fields fields;
        const char* shown;
        const char* link;
    };
    const Case cases[] = {
        {Fields{.finished = 0}, "Total 1:10:00", nullptr},
        {Fields{.finished = 3}, "🍅🍅🍅 · Total 1:10:00", nullptr},
        {Fields{.finished = 9}, "🍅🍅🍅🍅🍅🍅🍅🍅🍅 · Total 1:10:00", nullptr},
        {Fields{.finished = 10}, "🍅×10 · Total 1:10:00", nullptr},
        {Fields{.session = 1501}, "Pomodoro finished. Take a break", "startBreak"},
        {Fields{.type = FocusType::countdown(1500), .session = 1501}, "Goal reached, keep going", nullptr},
        {Fields{.phase = Phase::break_, .session = 100, .goal = 300}, "On a break. Start focusing", "skipBreak"},
        {Fields{.phase = Phase::break_, .session = 301, .goal = 300}, "Break is over. Start focusing", "skipBreak"},
        {Fields{.paused = true}, "Paused", nullptr},
        {Fields{.paused = true, .pauseLeft = 90.0}, "Paused · 1:30 left", nullptr},
        // An interrupted pause without an allowance counts down from 0.
        {Fields{.paused = true, .interrupted = true}, "Interrupted · 0:00 left", nullptr},
        {Fields{.paused = true, .pauseLeft = -5.0}, "Paused · 0:00 left", nullptr},
    };
    for (const auto& c : cases) {
        auto tree = draw(ActivityPresentation::lockScreen, state(c.fields)).tree;
        const auto* footer = find(tree, "footer");
        ASSERT_TRUE(footer) << c.shown;
        EXPECT_EQ(query::shownText(*footer).substr(0, std::string(c.shown).size()), c.shown);
        if (c.link) {
            EXPECT_TRUE(query::findOne(*footer, query::link(std::string("dorvane://x-callback-url/current-focus?action=") +
                                                           c.link)))
                << c.shown;
        }
    }
    // No footer line: an add-time session, a countdown within its goal, an ended session.
    for (const Fields& f : {Fields{.type = FocusType::addTime()}, Fields{.type = FocusType::countdown(1500)},
                            Fields{.phase = Phase::ended}})
        EXPECT_FALSE(find(draw(ActivityPresentation::lockScreen, state(f)).tree, "footer"));
}

TEST_F(FocusActivityTests, ButtonsByStateWithThePauseDimming) {
    auto paused = draw(ActivityPresentation::lockScreen, state({.paused = true}), 0, platform::ColorScheme::light).tree;
    EXPECT_EQ(url(paused, "button.resume"), "dorvane://x-callback-url/current-focus?action=resume");
    EXPECT_EQ(url(paused, "button.stop"), "dorvane://x-callback-url/current-focus?action=stop");
    EXPECT_EQ(find(paused, "button.stop")->frame.minX() - find(paused, "button.resume")->frame.maxX(), 12);
    EXPECT_FALSE(find(paused, "button.pause"));
    auto standBy = draw(ActivityPresentation::standBy, state({.paused = true})).tree;
    EXPECT_EQ(find(standBy, "button.stop")->frame.minY() - find(standBy, "button.resume")->frame.maxY(), 16);

    for (auto [left, dimmed] : {std::pair{std::optional<double>(0.5), true}, {std::nullopt, false}, {1.0, false}}) {
        auto running = draw(ActivityPresentation::lockScreen, state({.pauseLeft = left})).tree;
        EXPECT_EQ(url(running, "button.pause"), "dorvane://x-callback-url/current-focus?action=pause");
        const auto* icon = find(running, "button.pause.icon");
        ASSERT_TRUE(icon);
        // The opacity the icon is drawn with: every opacity above it and within it.
        double drawn = 1;
        for (const auto* node = icon->parent; node; node = node->parent)
            if (const auto* opacity = std::get_if<platform::nodes::Opacity>(&node->data)) drawn *= opacity->value;
        for (const auto* node : query::findAll(*icon, query::kind("opacity")))
            drawn *= std::get<platform::nodes::Opacity>(node->data).value;
        EXPECT_DOUBLE_EQ(drawn, dimmed ? 0.3 : 1.0) << left.value_or(-1);
    }
    auto ended = draw(ActivityPresentation::lockScreen, state({.phase = Phase::ended})).tree;
    ASSERT_TRUE(find(ended, "button.share"));
    // The share mark is no link of its own: the card's share link carries it.
    EXPECT_TRUE(url(ended, "button.share").find("share-focus") != std::string::npos);
}

TEST_F(FocusActivityTests, TitlesAndDurationsByPhase) {
    struct Case {
        Fields fields;
        const char* title;
        const char* duration;
    };
    const Case cases[] = {
        {Fields{}, "Focus on Writing", "15:00 to go"},
        {Fields{.session = 1600}, "Focus on Writing", "26:40"},  // past its goal a pomodoro counts up the session
        {Fields{.type = FocusType::countdown(1500), .total = 600, .session = 600}, "Focus on Writing", "15:00 to go"},
        {Fields{.type = FocusType::countdown(1500), .total = 1510, .session = 1510}, "Focus on Writing", "25:10"},
        {Fields{.phase = Phase::break_, .session = 100, .goal = 300}, "Start Writing in", "3:20"},
        {Fields{.phase = Phase::break_, .session = 301, .goal = 300}, "Back to Writing", "1:10:00"},
        {Fields{.type = FocusType::addTime(), .total = 3725}, "Focus on Writing", "1:02:05"},
        {Fields{.phase = Phase::ended, .total = 6000}, "Stayed focused on Writing for", "1:40:00"},
    };
    for (const auto& c : cases) {
        auto tree = draw(ActivityPresentation::lockScreen, state(c.fields)).tree;
        EXPECT_EQ(shown(tree, "title.keyed"), c.title);
        EXPECT_EQ(shown(tree, "duration"), c.duration) << c.title;
    }
    // Without the timer text the line is fixed.
    auto fixed = [&](double remaining) {
        auto view = LAFocusActivityWidget::DurationText{state({.type = FocusType::countdown(remaining + 10),
                                                               .phase = Phase::break_, .session = 10,
                                                               .goal = remaining + 10}),
                                                        30, 18, false, false}
                        .view();
        return query::shownText(laidOut(view, {300, 60}, environment()));
    };
    EXPECT_EQ(fixed(3725), "1:02:05");
    EXPECT_EQ(fixed(125), "02:05");
}

TEST_F(FocusActivityTests, RingFormsColoursSizesAndCentres) {
    auto ringOf = [&](const Fields& f, bool fullScreen = false, bool island = false) {
        auto env = environment();
        env.now = date;
        env.colorScheme = platform::ColorScheme::light;
        env.isActivityFullscreen = fullScreen;
        return laidOut(dorvane::liveactivity::inExtensionBundle(LAFocusTimerProgressView{state(f), island}.view()),
                       {200, 200}, env);
    };
    auto leaf = [](const ResolvedNode& tree) {
        return std::get<platform::nodes::ProgressLeaf>(query::findOne(tree, query::kind("ProgressView"))->data);
    };
    // Live pomodoro focus: counting up from the state's date minus the session.
    auto live = leaf(ringOf({}));
    ASSERT_TRUE(live.timerInterval);
    EXPECT_EQ(live.timerInterval->start(), date - 600);
    EXPECT_EQ(live.timerInterval->end(), date + 900);
    EXPECT_FALSE(live.countsDown);
    EXPECT_EQ(query::hex(std::get<platform::DynamicColor>(*live.tint).light()), "#e15454ff");
    // Paused countdown at 600 of 1500: fixed at 900 of 1500.
    auto paused = leaf(ringOf({.type = FocusType::countdown(1500), .paused = true, .session = 600}));
    EXPECT_FALSE(paused.timerInterval);
    EXPECT_DOUBLE_EQ(*paused.fraction, 0.6);
    EXPECT_EQ(query::hex(std::get<platform::DynamicColor>(*paused.tint).light()), "#af8ff3ff");
    EXPECT_EQ(query::hex(std::get<platform::DynamicColor>(*leaf(ringOf({.type = FocusType::countdown(1500)}, true)).tint)
                             .light()),
              "#b266ffff");
    // Past its goal a countdown's ring is empty; a negative goal draws as ended.
    EXPECT_EQ(*leaf(ringOf({.type = FocusType::countdown(1500), .session = 1600})).fraction, 0);
    EXPECT_EQ(*leaf(ringOf({.type = FocusType::countdown(1500), .session = 10, .goal = -5})).fraction, 0);
    EXPECT_EQ(*leaf(ringOf({.session = 10, .goal = -5})).fraction, 1);
    // A pomodoro break counts down in its own colour, with the cup and no leaves.
    auto breakTree = ringOf({.phase = Phase::break_, .session = 60, .goal = 300});
    EXPECT_TRUE(leaf(breakTree).countsDown);
    EXPECT_EQ(query::hex(std::get<platform::DynamicColor>(*leaf(breakTree).tint).light()), "#7c6461ff");
    EXPECT_EQ(shown(breakTree, "badge.centre"), "☕️");
    EXPECT_FALSE(find(breakTree, "badge.leaves"));
    EXPECT_TRUE(find(ringOf({}), "badge.leaves"));
    // Sizes: 72 + 8 on the lock screen, 110 + 8 in StandBy; ended discs have no padding.
    EXPECT_EQ(find(ringOf({}), "badge.running")->frame.width(), 80);
    EXPECT_EQ(find(ringOf({}, true), "badge.running")->frame.width(), 118);
    EXPECT_EQ(find(ringOf({.phase = Phase::ended, .total = 1500, .goal = 1500}), "badge.ended")->frame.width(), 72);
    // Add-time: no ring.
    EXPECT_FALSE(query::findOne(ringOf({.type = FocusType::addTime()}), query::kind("ProgressView")));
    // Centres: success with the emoji, failure one second short, the default glyph without emoji.
    EXPECT_EQ(shown(ringOf({.phase = Phase::ended, .total = 1500, .goal = 1500}), "badge.centre"), "📚");
    auto failed = ringOf({.phase = Phase::ended, .total = 1499, .goal = 1500});
    auto imageIn = [](const ResolvedNode& node) {
        return std::get<platform::nodes::ImageLeaf>(query::findAll(node, query::kind("Image")).front()->data).name;
    };
    EXPECT_EQ(imageIn(*find(failed, "badge.centre")), "liveactivity.focus.failed.44");
    auto noEmoji = ringOf({.emoji = std::nullopt});
    EXPECT_EQ(imageIn(*find(noEmoji, "badge.centre")), "lockscreen.focus.29");
}

TEST_F(FocusActivityTests, ARedrawAMinuteLaterAgreesWithTheState) {
    // States published a minute before they are drawn. A count-up moves on from the state's date.
    auto addTime = draw(ActivityPresentation::lockScreen, state({.type = FocusType::addTime(), .total = 3725}), 60).tree;
    EXPECT_EQ(shown(addTime, "duration"), "1:03:05");
    auto pastGoal = draw(ActivityPresentation::compactTrailing, state({.session = 1600}), 60).tree;
    EXPECT_EQ(shown(pastGoal, "island.trailing"), "27:40");
    // 600 s into a pomodoro focus of 1500: the count-down reads 14:00, the footer's total
    // 1:11:00 and the ring shows the 660 s that have passed.
    auto pomodoro = draw(ActivityPresentation::lockScreen, state({}), 60).tree;
    EXPECT_EQ(shown(pomodoro, "duration"), "14:00 to go");
    EXPECT_NE(shown(pomodoro, "footer").find("Total 1:11:00"), std::string::npos) << shown(pomodoro, "footer");
    const auto& leaf =
        std::get<platform::nodes::ProgressLeaf>(query::findOne(pomodoro, query::kind("ProgressView"))->data);
    ASSERT_TRUE(leaf.timerInterval);
    EXPECT_DOUBLE_EQ(((date + 60) - leaf.timerInterval->start()) / leaf.timerInterval->duration(), 660.0 / 1500);
    EXPECT_DOUBLE_EQ(dorvane::focusring::fraction(state({}), date + 60), 660.0 / 1500);
    // The pause allowance counts down from the state's date too.
    auto paused = draw(ActivityPresentation::lockScreen, state({.paused = true, .pauseLeft = 120.0}), 60).tree;
    EXPECT_EQ(shown(paused, "footer"), "Paused · 1:00 left");
}

TEST_F(FocusActivityTests, LockScreenColoursAndLinks) {
    auto light = draw(ActivityPresentation::lockScreen, state({}), 0, platform::ColorScheme::light).tree;
    EXPECT_EQ(colourOf(*find(light, "card.texts")), "#5d2f29ff");
    EXPECT_TRUE(find(light, "band"));
    EXPECT_EQ(url(light, "card"), "dorvane://x-callback-url/current-focus?action=open");
    auto dark = draw(ActivityPresentation::lockScreen, state({})).tree;
    EXPECT_EQ(colourOf(*find(dark, "card.texts")), "#ffffffff");
    auto succeeded = state({.phase = Phase::ended, .total = 1500, .goal = 1500});
    auto ended = draw(ActivityPresentation::lockScreen, succeeded, 0, platform::ColorScheme::light).tree;
    EXPECT_EQ(colourOf(*find(ended, "card.texts")), "#34314fff");
    // The card's share link lies inside the open link.
    auto share = platform::URL::fromString(url(ended, "card"));
    ASSERT_TRUE(share);
    EXPECT_TRUE(query::sameURL(*share, *platform::URL::fromString("dorvane://x-callback-url/share-focus?progress=1500.0"
                                                                   "&goal=1500.0&focusID=focus-1&activityID=activity-7")))
        << share->absoluteString();
    const auto* card = find(ended, "card");
    bool openAround = false;
    for (const auto* n = card->parent; n; n = n->parent)
        if (const auto* link = std::get_if<platform::nodes::Link>(&n->data))
            openAround = openAround || link->url.absoluteString().find("action=open") != std::string::npos;
    EXPECT_TRUE(openAround);
    auto withoutID = draw(ActivityPresentation::lockScreen,
                          state({.phase = Phase::ended, .total = 900, .focusID = std::nullopt}))
                         .tree;
    EXPECT_EQ(url(withoutID, "card").find("focusID"), std::string::npos);
    EXPECT_NE(url(withoutID, "card").find("progress=900.0"), std::string::npos);
}

TEST_F(FocusActivityTests, CompactTrailingTimeAndColours) {
    // Drawn when the state was published.
    struct Case {
        Fields fields;
        const char* shown;
        const char* colour;
    };
    const Case cases[] = {
        {Fields{}, "15:00", "#ff8d57ff"},
        {Fields{.session = 1600}, "26:40", "#ff8d57ff"},
        {Fields{.type = FocusType::countdown(1500), .session = 600}, "15:00", "#ab85ffff"},
        {Fields{.type = FocusType::countdown(1500), .total = 1501, .session = 1501}, "25:01", "#ab85ffff"},
        {Fields{.type = FocusType::addTime(), .total = 125}, "2:05", "#3f8effff"},
        {Fields{.phase = Phase::break_, .session = 100, .goal = 300}, "3:20", "#ffffffff"},
        {Fields{.phase = Phase::ended, .total = 900}, "15:00", "#ff8d57ff"},
    };
    for (const auto& c : cases) {
        auto tree = draw(ActivityPresentation::compactTrailing, state(c.fields)).tree;
        const auto* node = find(tree, "island.trailing");
        ASSERT_TRUE(node);
        EXPECT_EQ(query::shownText(*node), c.shown);
        EXPECT_EQ(colourOf(*node), c.colour) << c.shown;
    }
    // Thirty seconds on, a running time has moved and an ended one stands still.
    auto running = draw(ActivityPresentation::compactTrailing, state({}), 30).tree;
    EXPECT_EQ(shown(running, "island.trailing"), "14:30");
    auto ended = draw(ActivityPresentation::compactTrailing, state({.phase = Phase::ended, .total = 900}), 30).tree;
    EXPECT_EQ(shown(ended, "island.trailing"), "15:00");
    // The finished badge: past the goal, never for add-time.
    auto past = draw(ActivityPresentation::compactLeading, state({.type = FocusType::countdown(1500), .session = 1501}));
    EXPECT_TRUE(find(past.tree, "island.finished"));
    auto addTime = draw(ActivityPresentation::compactLeading,
                        state({.type = FocusType::addTime(), .session = 1501, .emoji = std::nullopt}));
    EXPECT_FALSE(find(addTime.tree, "island.finished"));
}

TEST_F(FocusActivityTests, ExpandedRowIs334WideOnAnUnknownModel) {
    for (Fields f : {Fields{}, Fields{.type = FocusType::addTime()}}) {
        auto island = LAFocusActivityWidget::dynamicIsland(state(f), platform::DeviceModel::identifier("Unknown9,9"));
        auto env = platform::activityEnvironment(ActivityPresentation::expanded, environment());
        env.now = date;
        auto tree = laidOut(island.expandedView(), {374, 160}, env);
        EXPECT_EQ(find(tree, "island.row")->frame.width(), 334);
        const auto* bottom = find(tree, "island.bottom");
        ASSERT_TRUE(bottom);
        // Add-time has no footer: the bottom region is a clear colour of no height.
        EXPECT_EQ(bottom->frame.height() == 0, f.type.isAddTime());
    }
}

TEST_F(FocusActivityTests, ExpandedIslandKeepsItsContentClearOfTheEdge) {
    for (Fields f : {Fields{}, Fields{.paused = true}, Fields{.type = FocusType::addTime()},
                     Fields{.phase = Phase::break_, .session = 120, .goal = 300}}) {
        auto drawn = draw(ActivityPresentation::expanded, state(f));
        const auto canvas = platform::activityCanvasSize(ActivityPresentation::expanded);
        EXPECT_EQ(widgettest::cutByTheEdge(drawn.tree, canvas, 44), std::vector<std::string>{});
    }
}

TEST_F(FocusActivityTests, WatchLayoutByFocusTypeAndEnd) {
    auto watch = [&](const Fields& f) { return draw(ActivityPresentation::smallFamily, state(f)).tree; };
    auto running = watch({});
    EXPECT_EQ(url(running, "watch.button"), "dorvane://x-callback-url/current-focus?action=pause");
    EXPECT_EQ(shown(running, "watch.title"), "Writing");
    auto paused = watch({.paused = true});
    EXPECT_EQ(url(paused, "watch.button"), "dorvane://x-callback-url/current-focus?action=resume");
    auto addTime = watch({.type = FocusType::addTime()});
    EXPECT_FALSE(query::findOne(addTime, query::kind("ProgressView")));
    auto past = watch({.type = FocusType::countdown(1500), .session = 1510});
    EXPECT_TRUE(find(past, "watch.finished"));
    EXPECT_EQ(*std::get<platform::nodes::ProgressLeaf>(query::findOne(past, query::kind("ProgressView"))->data).fraction,
              0);
    auto succeeded = watch({.phase = Phase::ended, .total = 1500, .goal = 1500});
    EXPECT_TRUE(find(succeeded, "watch.celebration"));
    EXPECT_EQ(shown(succeeded, "watch.success"), "Focused on Writing");
    EXPECT_FALSE(find(succeeded, "watch.button"));
    auto failed = watch({.phase = Phase::ended, .total = 900, .goal = 1500});
    EXPECT_FALSE(find(failed, "watch.celebration"));
    EXPECT_EQ(std::get<platform::nodes::ImageLeaf>(
                  query::findAll(*find(failed, "watch.mark"), query::kind("Image")).front()->data)
                  .name,
              "liveactivity.focus.failed.44");
    // Below iOS 18 the small family is not the watch layout.
    auto old = draw(ActivityPresentation::smallFamily, state({}), 0, platform::ColorScheme::dark, "17.4").tree;
    EXPECT_FALSE(find(old, "watch.button"));
}

TEST_F(FocusActivityTests, FamiliesFromIOS18) {
    EXPECT_TRUE(LAFocusActivityWidget{}.configuration({17, 4, 0})->supplementalFamilies().empty());
    EXPECT_EQ(LAFocusActivityWidget{}.configuration({18, 0, 0})->supplementalFamilies().size(), 2u);
}

TEST_F(FocusActivityTests, EveryPresentationDraws) {
    const char* out = std::getenv("DORVANE_PICTURES");
    auto config = LAFocusActivityWidget{}.configuration({18, 0, 0});
    const Fields states[] = {Fields{}, Fields{.type = FocusType::countdown(1500), .paused = true, .pauseLeft = 120.0},
                             Fields{.phase = Phase::ended, .total = 1500, .goal = 1500}};
    const char* names[] = {"pomodoro", "countdownPaused", "endedSucceeded"};
    for (int i = 0; i < 3; ++i)
        for (auto scheme : {platform::ColorScheme::light, platform::ColorScheme::dark})
            for (auto presentation : platform::activityPresentations(*config, {18, 0, 0})) {
                auto drawn = draw(presentation, state(states[i]), 30, scheme);
                ASSERT_TRUE(drawn.image);
                EXPECT_FALSE(drawn.image->isBlank());
                std::string name = std::string("focus-activity-") + names[i] + "-" +
                                   platform::activityPresentationName(presentation) +
                                   (scheme == platform::ColorScheme::dark ? "-dark" : "-light");
                if (out) drawn.image->writePNG(std::filesystem::path(out) / (name + ".png"));
                if (i == 0) {
                    EXPECT_TRUE(widgettest::matchesReference(*drawn.image, name)) << name;
                }
            }
}

// The default focus glyph is drawn in the card's text colour: on the light card's white disc
// the white artwork would vanish, on the dark card it stays white.
TEST_F(FocusActivityTests, TheDefaultGlyphShowsOnTheLightCardAsOnTheDarkOne) {
    const auto s = state({.type = FocusType::countdown(1500), .paused = true, .session = 600, .emoji = std::nullopt});
    for (auto scheme : {platform::ColorScheme::light, platform::ColorScheme::dark}) {
        const auto drawn = draw(ActivityPresentation::lockScreen, s, 0, scheme);
        ASSERT_TRUE(drawn.image);
        const auto* centre = find(drawn.tree, "badge.centre");
        ASSERT_TRUE(centre);
        const auto& glyph = *query::findAll(*centre, query::kind("Image")).front();
        EXPECT_TRUE(std::get<platform::nodes::ImageLeaf>(glyph.data).templateRendering);
        // The disc behind the glyph is white on the light card and clear on the dark one; the
        // glyph's ink differs from it by more than the paused dimming hides.
        const platform::Rect box = glyph.frame;
        const platform::Image& image = *drawn.image;
        const auto at = [&](double x, double y) {
            return platform::Color::fromPremultipliedARGB(image.pixel(static_cast<int>(x * image.scale()),
                                                                       static_cast<int>(y * image.scale())));
        };
        const platform::Color disc = at(box.minX() + 1, box.minY() + 1);
        double contrast = 0;
        for (double y = box.minY(); y < box.maxY(); y += 0.5)
            for (double x = box.minX(); x < box.maxX(); x += 0.5) {
                const platform::Color c = at(x, y);
                contrast = std::max(contrast, std::abs(c.red - disc.red) + std::abs(c.green - disc.green) +
                                                  std::abs(c.blue - disc.blue));
            }
        EXPECT_GT(contrast, 0.6) << (scheme == platform::ColorScheme::light ? "light" : "dark");
    }
}
