// The screen-time pages through the view host: goal editors, the tab's detail
// page, the detail view and its carousel, the donations, and every page drawn.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "WatchTestSupport.hpp"
#include "core/Intents/Intents.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/intents/INInteraction.hpp"
#include "platform/ui/ViewHost.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/watch/WCSession.hpp"
#include "watch/app/VenkarraDonaterWatch.hpp"
#include "watch/app/WatchPages.hpp"
#include "watch/focus/FocusPages.hpp"
#include "watch/screentime/GoalConfigViews.hpp"
#include "watch/screentime/ScreenTimeDetailView.hpp"
#include "watch/screentime/ScreenTimeTabDetailView.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;
using platform::ResolvedNode;
using platform::ViewHost;
using platform::WCSession;

namespace {

// Fixture for the page tests: it builds pages in a ViewHost sized by WatchRenderOptions and fills
// the shared store that the pages read from.
class WatchPagesTest : public watchtest::WatchTest {
protected:
    // Returns the one process-wide store, so every page built in a test reads the values the test
    // wrote here.
    WatchDatabase& db() { return WatchDatabase::shared(); }
    // The root closure is handed to the host, and the canvas and environment come from the same
    // options, so a page is always drawn at the size and dim state those options give.
    std::unique_ptr<ViewHost> host(std::function<platform::View()> root, WatchRenderOptions options = {}) {
        return std::make_unique<ViewHost>(std::move(root), watchCanvas(options), watchEnvironment(options));
    }
    // Builds a page by its registered name. watchPage throws std::invalid_argument for an unknown
    // name, as DrawsNormalAndDimmed checks.
    std::unique_ptr<ViewHost> page(const std::string& name, WatchRenderOptions options = {}) {
        return host(watchPage(name), options);
    }
    // Gives "(none)" instead of failing, so a test can check that a node is missing and still
    // print what it found.
    static std::string shown(ViewHost& host, const std::string& id) {
        const auto* node = platform::query::findOne(host.screen(), platform::query::identifier(id));
        return node ? platform::query::shownText(*node) : "(none)";
    }
    // Throws when the node is missing, so a later frame or child lookup never follows a null
    // pointer.
    static const ResolvedNode& one(const ResolvedNode& tree, const std::string& id) {
        const auto* node = platform::query::findOne(tree, platform::query::identifier(id));
        if (!node) throw std::runtime_error("no node " + id);
        return *node;
    }
    static bool has(ViewHost& host, const std::string& id) {
        return !platform::query::findAll(host.screen(), platform::query::identifier(id)).empty();
    }
    // Each day is 86400 seconds after the previous one, starting from the base instant: day(1) is
    // the base instant itself, day(0) is 86400 s earlier and day(-1) is 172800 s earlier.
    static ScreenTimeData day(int dayOfMay) {
        return ScreenTimeData(platform::Date::fromUnix(1714521600.0 + (dayOfMay - 1) * 86400.0));
    }
    // A week from Monday 29 April to today, Wednesday 1 May, with goals.
    void fillStore() {
        // Values used by later checks: screen time is 5400, 9000 and 3000 s. Today's 3000 s shows
        // as "50m", and the mean (5400+9000+3000)/3 = 5800 s shows as "Avg 1h36m". The first
        // pickups fall 7 h, 7 h 15 min and 6 h 50 min after each start of day.
        auto monday = day(-1), tuesday = day(0), today = day(1);
        monday.screenTime = 5400;
        monday.pickupTimes = 48;
        monday.sleepTime = 27000;
        monday.firstPickupDate = monday.startOfDay + 25200;
        tuesday.screenTime = 9000;
        tuesday.pickupTimes = 71;
        tuesday.sleepTime = 25200;
        tuesday.firstPickupDate = tuesday.startOfDay + 26100;
        today.screenTime = 3000;
        today.pickupTimes = 22;
        today.sleepTime = 29400;
        today.firstPickupDate = today.startOfDay + 24600;
        // Today is stored both on its own and as the last day of the week.
        db().screenTime().screenTimeOfToday.setWrappedValue(today);
        db().screenTime().screenTimeOfWeek.setWrappedValue({monday, tuesday, today});
        db().settings().screenTimeGoal.setWrappedValue(7200);
        db().settings().pickupGoal.setWrappedValue(60);
        db().settings().sleepTimeGoal.setWrappedValue(28800);
    }
    void setWeek(std::vector<ScreenTimeData> week) { db().screenTime().screenTimeOfWeek.setWrappedValue(week); }
};

// 19500 s is 5 h 25 min. With a 600 s step the minutes fall to 20, giving (5, 20). 27120 s is 7 h
// 32 min, and with a 300 s step it becomes (7, 30). A NaN input loads as (0, 0).
TEST_F(WatchPagesTest, DurationGoalLoadRoundsDownToTheStep) {
    EXPECT_EQ(loadDurationGoal(0, 600), std::make_pair(0, 0));
    EXPECT_EQ(loadDurationGoal(19500, 600), std::make_pair(5, 20));
    EXPECT_EQ(loadDurationGoal(27120, 300), std::make_pair(7, 30));
    EXPECT_EQ(loadDurationGoal(28800, 300), std::make_pair(8, 0));
    EXPECT_EQ(loadDurationGoal(std::nan(""), 300), std::make_pair(0, 0));
}

// Each case stores a goal (or nothing), opens its editor, reads the row each wheel has selected,
// taps Set and reads back what was saved.
TEST_F(WatchPagesTest, GoalEditorsLoadAndSet) {
    struct Case {
        std::string page;
        std::optional<double> stored;
        std::string wheels;  // hour:minute or the count, as loaded and corrected
        double saved;
    } cases[] = {
        {"goal.screenTime", std::nullopt, "0:10", 600},
        {"goal.screenTime", 19500, "5:20", 19200},
        {"goal.sleepTime", 75600, "20:0", 72000},
        // Two hours is no row of the wheel: it is kept, and shown on no row.
        {"goal.sleepTime", 7200, "-:0", 7200},
        {"goal.sleepTime", 27120, "7:30", 27000},
        // 30 and 0 are no rows either: kept as they are.
        {"goal.pickups", 30, "-", 30},
        {"goal.pickups", 0, "-", 0},
        {"goal.pickups", 140, "140", 140},
    };
    for (const auto& c : cases) {
        auto& settings = db().settings();
        bool pickups = c.page == "goal.pickups";
        // Only the first case stores nothing, and it runs before this test writes any goal.
        if (c.stored) {
            if (pickups)
                settings.pickupGoal.setWrappedValue(static_cast<std::int64_t>(*c.stored));
            else
                (c.page == "goal.sleepTime" ? settings.sleepTimeGoal : settings.screenTimeGoal)
                    .setWrappedValue(*c.stored);
        }
        // The tree is resolved once, before Set is tapped, so the wheels are read as the editor
        // first loaded them.
        auto screen = page(c.page);
        const ResolvedNode& tree = screen->screen();
        // The row each wheel shows as chosen ("-" when the value is no row of it).
        auto chosen = [&](const std::string& picker) -> std::string {
            auto rows = platform::query::findAll(one(tree, picker), platform::query::identifier("wheel.selected"));
            return rows.empty() ? "-" : std::to_string(std::stoi(platform::query::shownText(*rows.front())));
        };
        // The pickups editor has a single wheel holding the count. The time editors have an hour
        // wheel, picker.0, and a minute wheel, picker.1.
        std::string shownWheels = pickups ? chosen("picker.0") : chosen("picker.0") + ":" + chosen("picker.1");
        if (!pickups) {
            EXPECT_LT(one(tree, "picker.0").frame.minX(), one(tree, "picker.1").frame.minX()) << "hours on the left";
        }
        EXPECT_EQ(shownWheels, c.wheels) << c.page;
        // Set saves the rows shown: 5:20 becomes 5×3600 + 20×60 = 19200 s. If a wheel has no
        // selected row, the stored value stays unchanged.
        EXPECT_TRUE(screen->tap("Set"));
        double saved =
            pickups ? static_cast<double>(settings.pickupGoal.wrappedValue())
                    : (c.page == "goal.sleepTime" ? settings.sleepTimeGoal : settings.screenTimeGoal).wrappedValue();
        EXPECT_EQ(saved, c.saved) << c.page;
    }
    // The session was never set up here, so none of the Set taps above sent anything.
    EXPECT_EQ(db().linkActivity().messagesSent, 0u) << "no phone: nothing sent";
}

// While the screen-time goal is dynamic, the tab hides its goal button but still draws the goal
// line. Turning the flag off through a received settings payload brings the button back on the
// page that is already open.
TEST_F(WatchPagesTest, TabGoalButtonFollowsTheDynamicFlagsAndOpensTheEditor) {
    fillStore();
    db().settings().dynamicScreenTimeGoal.setWrappedValue(true);
    auto screen = page("tab.screenTime");
    EXPECT_FALSE(screen->tap("tab.goal")) << "hidden and inert while the goal is dynamic";
    EXPECT_FALSE(platform::query::findAll(screen->screen(), platform::query::identifier("rule.Goal")).empty())
        << "the goal line is still drawn";
    // The change arrives the way a phone message would, and the open page reacts to it without
    // being rebuilt.
    db().applyReceivedData({{"settings", platform::PlistDictionary{{"Watch.Settings.ScreenTimeGoal.Dynamic", false}}}});
    EXPECT_TRUE(screen->tap("tab.goal"));
    // The editor opens as one presented layer over the tab, and Set dismisses it back to depth 0.
    EXPECT_EQ(screen->presentationDepth(), 1);
    EXPECT_EQ(shown(*screen, "host.titleBar"), "Daily Limit");
    EXPECT_TRUE(screen->tap("Set")) << "the phone is unreachable: Set stores and closes";
    EXPECT_EQ(screen->presentationDepth(), 0);
    // Set saves the goal that fillStore stored, 7200 s, because the wheels were not moved.
    EXPECT_EQ(db().settings().screenTimeGoal.wrappedValue(), 7200);
    EXPECT_EQ(db().linkActivity().messagesSent, 0u);
    // Sleep always offers its button.
    db().settings().dynamicPickupGoal.setWrappedValue(true);
    EXPECT_TRUE(page("tab.sleepTime")->tap("tab.goal"));
    EXPECT_FALSE(page("tab.pickups")->tap("tab.goal"));
}

TEST_F(WatchPagesTest, TabAveragesLeaveOutEmptyDaysAndTheHeaderShowsToday) {
    // Builds a week with the given pickup counts on consecutive days (nullopt means no count) and
    // returns a fresh pickups model over it.
    auto week = [&](std::vector<std::optional<std::int64_t>> counts) {
        std::vector<ScreenTimeData> days;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            days.push_back(day(static_cast<int>(i) - 1));
            days.back().pickupTimes = counts[i];
        }
        setWeek(days);
        return ScreenTimeTabDetailView::ViewModel::make(ScreenTimeProperty::pickups);
    };
    // Days with no count or a count of 0 are left out: (5 + 7) / 2 = 6. In the next case, (3 + 4)
    // / 2 = 3.5, which gives 3.
    EXPECT_EQ(week({5, 0, 7, std::nullopt, std::nullopt})->averagePickups(), 6);
    EXPECT_EQ(week({3, 4})->averagePickups(), 3);
    auto model = week({5, std::nullopt});
    ASSERT_EQ(model->pickupsWeekChartData().size(), 2u);
    // The chart keeps one bar per stored day and draws a missing count as 0, unlike the average.
    EXPECT_EQ(model->pickupsWeekChartData()[1].value, 0) << "the chart keeps the empty day at 0";
    auto empty = day(1);
    setWeek({empty, empty});
    // With no screen time on any day, the average is 0, so no division by zero is reached.
    EXPECT_EQ(ScreenTimeTabDetailView::ViewModel::make(ScreenTimeProperty::screenTime)->averageScreenTime(), 0);

    auto screen = page("tab.pickups");
    // No pickup count for today has been stored yet, so the header shows "--".
    EXPECT_EQ(shown(*screen, "tab.today"), "--");
    fillStore();
    // The payload carries a timestamp and today's record in raw dictionary form. The check below
    // credits the redraw to this payload.
    db().applyReceivedData({{"screentime", platform::PlistDictionary{{"Watch.screenTime.dataTimestamp", 5.0},
                                                                     {"Watch.screenTime.screenTimeOfToday", [&] {
                                                                          auto today = day(1);
                                                                          today.pickupTimes = 22;
                                                                          return today.rawValue();
                                                                      }()}}}});
    EXPECT_EQ(shown(*screen, "tab.today"), "22") << "a screen-time payload redraws the page";
}

// The detail page shows today, the limit and the average. A figure without a goal drops its limit,
// and its average takes the whole row.
TEST_F(WatchPagesTest, DetailColumnsByFigure) {
    fillStore();
    auto screenTime = page("detail.screenTime");
    EXPECT_EQ(shown(*screenTime, "detail.today"), "50m");
    // The goal of 7200 s and the mean of 5800 s (from fillStore's figures) are shown in hours and
    // minutes with the seconds dropped.
    EXPECT_EQ(shown(*screenTime, "detail.limit"), "Limit 2h0m");
    EXPECT_EQ(shown(*screenTime, "detail.average"), "Avg 1h36m");
    EXPECT_EQ(shown(*screenTime, "host.titleBar"), "Screen Time");
    auto walking = page("detail.walkingLife");
    EXPECT_FALSE(has(*walking, "detail.limit"));
    // fillStore stores no walking values, and the average still shows "Avg 0m" rather than "--".
    EXPECT_EQ(shown(*walking, "detail.average"), "Avg 0m");
    // When the average stands alone, it is as wide as both columns plus the gap that separates
    // them on the screen-time page.
    EXPECT_EQ(one(walking->screen(), "detail.average").frame.width(),
              one(screenTime->screen(), "detail.limit").frame.width() * 2 +
                  (one(screenTime->screen(), "detail.average").frame.minX() -
                   one(screenTime->screen(), "detail.limit").frame.maxX()))
        << "the average alone fills the row";
    db().settings().pickupGoal.setWrappedValue(0);
    EXPECT_EQ(shown(*page("detail.pickups"), "detail.limit"), "Limit 0") << "a goal of 0 still shows";
    // With an empty week there is nothing to average, so the average shows "--".
    setWeek({});
    EXPECT_EQ(shown(*page("detail.sleepTime"), "detail.average"), "Avg --");
    // Dimmed: the whole page at half opacity.
    WatchRenderOptions dimmed;
    dimmed.dimmed = true;
    // The page under test is dimmed: it must contain a 0.5 opacity node.
    auto dim = page("detail.sleepTime", dimmed);
    const ResolvedNode* opacity =
        platform::query::findOne(dim->screen(), platform::query::component("ScreenTimeDetailView"));
    ASSERT_NE(opacity, nullptr);
    bool halved = false;
    // Follows only first children down from the detail view's component node until it finds an
    // Opacity node with value 0.5.
    for (const ResolvedNode* at = opacity; at && !halved; at = at->children.empty() ? nullptr : &at->children[0])
        if (const auto* o = std::get_if<platform::nodes::Opacity>(&at->data)) halved = o->value == 0.5;
    EXPECT_TRUE(halved);
}

// A goal no one can set (a damaged store's) draws as no goal: each page shows what it
// shows with the goal unset, and no figure is a saturated number.
TEST_F(WatchPagesTest, AGoalOutOfRangeDrawsAsNoGoal) {
    fillStore();
    auto& settings = db().settings();
    struct Case {
        const char* page;
        std::function<void()> damage;
        std::function<void()> unset;
    };
    // Captures the settings property by reference. This holds because settings belongs to the
    // shared store, which lives longer than the cases.
    auto remove = [](const auto& property) {
        return [&property] { property.userDefaults()->removeObject(property.key()); };
    };
    // The value is captured by copy, so each case keeps its own damaged number.
    auto seconds = [&](double value) { return [&settings, value] { settings.screenTimeGoal.setWrappedValue(value); }; };
    const std::vector<Case> cases{
        {"detail.screenTime", seconds(1e308), remove(settings.screenTimeGoal)},
        {"tab.screenTime", seconds(1e308), remove(settings.screenTimeGoal)},
        {"detail.screenTime", seconds(-5), remove(settings.screenTimeGoal)},
        {"tab.screenTime", seconds(std::nan("")), remove(settings.screenTimeGoal)},
        {"tab.sleepTime", [&] { settings.sleepTimeGoal.setWrappedValue(1e308); }, remove(settings.sleepTimeGoal)},
        {"detail.pickups", [&] { settings.pickupGoal.setWrappedValue(std::numeric_limits<std::int64_t>::max()); },
         remove(settings.pickupGoal)},
        {"tab.pickups", [&] { settings.pickupGoal.setWrappedValue(-5); }, remove(settings.pickupGoal)},
    };
    // The page is drawn once with the key removed and once with the damaged value, and the two
    // texts must match. fillStore then restores every goal before the next case.
    for (const auto& c : cases) {
        c.unset();
        const std::string unset = platform::query::shownText(page(c.page)->screen());
        c.damage();
        const std::string damaged = platform::query::shownText(page(c.page)->screen());
        EXPECT_EQ(damaged, unset) << c.page;
        // The listed digit runs must not appear anywhere in the damaged page's text.
        for (const char* overflowed : {"2562047788", "922337203"})
            EXPECT_EQ(damaged.find(overflowed), std::string::npos) << c.page << ": " << damaged;
        fillStore();
    }
}

// The carousel lists ten figures in a fixed order. The crown and swipes move through them without
// wrapping around, and the model records the figure being shown.
TEST_F(WatchPagesTest, CarouselFollowsTheFigureOrder) {
    fillStore();
    auto model = std::make_shared<ScreenTimeDetailPageView::ViewModel>(ScreenTimeProperty::screenTime);
    std::vector<std::string> order;
    for (auto property : model->properties) order.push_back(property.id());
    EXPECT_EQ(order,
              (std::vector<std::string>{"screenTime", "pickups", "checkingEvery", "walkingLife", "firstPickup",
                                        "lastPickup", "bestBreak", "continuouslyUsage", "indoorLife", "sleepTime"}));
    // The model is shared with the view closure, so the test can read currentProperty after each
    // gesture.
    auto screen = host([model] { return ScreenTimeDetailPageView{model}.view(); });
    EXPECT_TRUE(has(*screen, "page.screenTime"));
    // One crown step moves from the first figure to the second, and the title bar follows.
    EXPECT_TRUE(screen->rotateCrown(1));
    EXPECT_EQ(model->currentProperty, ScreenTimeProperty::pickups);
    EXPECT_EQ(shown(*screen, "host.titleBar"), "Pickups");
    auto last = std::make_shared<ScreenTimeDetailPageView::ViewModel>(ScreenTimeProperty::sleepTime);
    auto back = host([last] { return ScreenTimeDetailPageView{last}.view(); });
    EXPECT_TRUE(has(*back, "page.sleepTime"));
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(back->swipe(-1));
    EXPECT_EQ(last->currentProperty, ScreenTimeProperty::screenTime);
    EXPECT_FALSE(back->swipe(-1));
}

// Each donation call adds one interaction, and identical calls are not merged: work is donated
// twice and appears at indices 2 and 3.
TEST_F(WatchPagesTest, Donations) {
    VenkarraDonaterWatch::donateStartToFocus(WatchFocusTag::noTag());
    // phoneDefault is copied from noTag, so it keeps isDefault true and differs only in its tagID.
    WatchFocusTag phoneDefault = WatchFocusTag::noTag();
    phoneDefault.tagID = "phone-default";
    VenkarraDonaterWatch::donateStartToFocus(phoneDefault);
    WatchFocusTag work = phoneDefault;
    work.tagID = "work";
    work.title = "Work";
    work.isDefault = false;
    VenkarraDonaterWatch::donateStartToFocus(work);
    VenkarraDonaterWatch::donateStartToFocus(work);
    VenkarraDonaterWatch::donateScreenTimeOfDays(ScreenTimeProperty::sleepTime);

    auto donations = platform::INInteraction::donations();
    // The total is four focus donations plus one screen-time donation.
    ASSERT_EQ(donations.size(), 5u);
    auto intentOf = [&](std::size_t i) {
        StartToFocusIntent intent;
        intent.restore(donations[i].intent);
        return intent;
    };
    // The interaction identifier is the tagID, so noTag's is "default".
    EXPECT_EQ(donations[0].identifier, "default");
    // A default tag donates an intent with no tag, no duration and a fixed focus mode.
    EXPECT_FALSE(intentOf(0).tag().has_value());
    EXPECT_EQ(static_cast<int>(intentOf(0).focusMode()), 2);
    EXPECT_FALSE(intentOf(0).duration().has_value());
    EXPECT_EQ(donations[1].identifier, "phone-default");
    // isDefault is inherited from noTag, so this tag also donates no tag, even though its
    // identifier is "phone-default".
    EXPECT_FALSE(intentOf(1).tag().has_value());
    EXPECT_EQ(intentOf(2).tag()->identifier(), "work");
    EXPECT_EQ(intentOf(2).tag()->displayString(), "Work");
    EXPECT_EQ(donations[3].identifier, "work");
    // The screen-time donation has no identifier. Its only chart item is the figure with a "[W]"
    // prefix, and it has no main items.
    EXPECT_EQ(donations[4].intentClassName, "ScreenTimeOfDaysConfigurationIntent");
    EXPECT_FALSE(donations[4].identifier.has_value());
    ScreenTimeOfDaysConfigurationIntent screenTime;
    screenTime.restore(donations[4].intent);
    ASSERT_TRUE(screenTime.chartItems().has_value());
    ASSERT_EQ(screenTime.chartItems()->size(), 1u);
    EXPECT_EQ(screenTime.chartItems()->front().identifier(), "[W]sleepTime");
    EXPECT_FALSE(screenTime.mainItems().has_value());
}

namespace {
// Every page at one size per case: a case draws half of them, so that none runs long.
class EveryWatchPageTest : public WatchPagesTest, public ::testing::WithParamInterface<bool> {};
}  // namespace

// Draws every registered page twice at the size given by the parameter: once normal and once
// dimmed. Each render must load as a PNG with the expected width.
TEST_P(EveryWatchPageTest, DrawsNormalAndDimmed) {
    fillStore();
    auto folder = root() / "renders";
    int drawn = 0;
    const bool large = GetParam();
    for (const auto& name : watchPageNames())
        for (bool dimmed : {false, true}) {
            WatchRenderOptions options;
            options.large = large;
            options.dimmed = dimmed;
            auto file = renderWatchPage(name, options, folder);
            auto image = platform::Image::fromPNGFile(file);
            ASSERT_TRUE(image.has_value()) << file;
            // The two sizes are told apart by pixel width alone: 396 for large, 352 for small.
            EXPECT_EQ(image->pixelWidth(), large ? 396 : 352);
            ++drawn;
        }
    // The count is 22 screen-time pages plus the focus pages, each drawn twice.
    EXPECT_EQ(drawn, 2 * (22 + static_cast<int>(focusPageNames().size())));
    EXPECT_THROW(watchPage("detail.nothing"), std::invalid_argument);
    // walkingLife has no goal, so it has no goal editor page either.
    EXPECT_THROW(watchPage("goal.walkingLife"), std::invalid_argument);
}

// The two cases are named after the size they draw.
INSTANTIATE_TEST_SUITE_P(BothSizes, EveryWatchPageTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Large" : "Small"; });

// The clock takes the top of the screen (34 points on 41 mm, 35 on 45 mm): a page
// that keeps the safe area draws nothing above it, but a title in the clock's row.
TEST_F(WatchPagesTest, PagesKeepBelowTheClock) {
    fillStore();
    for (const std::string name : {"tab.screenTime", "tab.pickups", "detail.screenTime", "focus/week",
                                   "control.weekChart.seconds"}) {
        for (bool large : {false, true}) {
            SCOPED_TRACE(name + (large ? " 45 mm" : " 41 mm"));
            WatchRenderOptions options;
            options.large = large;
            auto screen = page(name, options);
            // Focus pages need this extra preparation on the host before they are measured.
            if (isFocusPageName(name)) prepareFocusPage(name, *screen);
            const double statusBar = large ? 35 : 34;
            const auto* bar = platform::query::findOne(screen->screen(), platform::query::identifier("host.titleBar"));
            // Texts, images, shapes and bars; not the backgrounds that fill the whole screen.
            const double screenHeight = watchCanvas(options).height;
            // Collects visible leaves with some height. Anything as tall as the screen, give or
            // take 1 point, is skipped as a background.
            const auto drawn = platform::query::findAll(screen->screen(), [&](const ResolvedNode& node) {
                const bool figure = std::holds_alternative<platform::nodes::TextLeaf>(node.data) ||
                                    std::holds_alternative<platform::nodes::ImageLeaf>(node.data) ||
                                    std::holds_alternative<platform::nodes::ShapeLeaf>(node.data) ||
                                    std::holds_alternative<platform::nodes::ProgressLeaf>(node.data);
                return figure && !node.hidden && node.frame.height() > 0 && node.frame.height() < screenHeight - 1;
            });
            ASSERT_FALSE(drawn.empty());
            for (const auto* node : drawn) {
                // A node inside the title bar's vertical band (±0.5 points) may sit in the clock's
                // row. All other nodes must start no higher than 0.5 points above the clock's
                // bottom edge.
                const bool inBar = bar && node->frame.maxY() <= bar->frame.maxY() + 0.5 &&
                                   node->frame.minY() >= bar->frame.minY() - 0.5;
                if (inBar) continue;
                EXPECT_GE(node->frame.minY(), statusBar - 0.5)
                    << node->kind << " " << platform::query::shownText(*node) << " at " << node->frame.minY();
            }
        }
    }
}

// Renders three pages and compares each with the stored picture of the same file name. The allowed
// difference is under 0.01.
TEST_F(WatchPagesTest, ReferencePicturesMatchWithinATolerance) {
    fillStore();
    const std::filesystem::path references = std::filesystem::path(DORVANE_WATCH_REFERENCES);
    struct Case {
        std::string page;
        WatchRenderOptions options;
    } cases[] = {{"goal.screenTime", {}}, {"detail.pickups", {}}, {"tab.screenTime", {true, true, 10}}};
    for (const auto& c : cases) {
        auto file = renderWatchPage(c.page, c.options, root() / "renders");
        auto reference = references / file.filename();
        // When this variable is set, the new render first replaces the reference, so the
        // comparison that follows matches the picture it was copied from.
        if (std::getenv("DORVANE_UPDATE_REFERENCES"))
            std::filesystem::copy_file(file, reference, std::filesystem::copy_options::overwrite_existing);
        auto expected = platform::Image::fromPNGFile(reference);
        ASSERT_TRUE(expected.has_value()) << reference;
        EXPECT_LT(watchtest::imageDifference(*platform::Image::fromPNGFile(file), *expected), 0.01) << c.page;
    }
}

// A forked child plays the phone over the shared pairing folder. Setting the goal on the watch
// must reach the child, which writes the value to a file that the parent reads after the child
// exits.
TEST_F(WatchPagesTest, SetSendsTheGoalToThePhoneInAnotherProcess) {
    const auto pairing = root() / "System" / "WatchLink";
    const auto received = root() / "phone-received.txt";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child runs its own run loop and ends with std::_Exit, which skips exit handlers and
    // static destructors.
    if (child == 0) {
        // The phone: records the first goal message it gets.
        struct Phone : platform::WCSessionDelegate {
            std::filesystem::path file;
            std::atomic<bool> got{false};
            void sessionActivationDidComplete(WCSession&, platform::WCSessionActivationState,
                                              const std::optional<std::string>&) override {}
            void sessionDidReceiveMessage(WCSession&, const platform::PlistDictionary& message,
                                          ReplyHandler reply) override {
                // Only the first message with the goal key is recorded. The ofstream is a
                // temporary, so the file is closed before got becomes true.
                auto found = message.find("Watch.needsSyncScreenTimeGoal");
                if (found != message.end() && !got) {
                    std::ofstream(file) << found->second.realValue().value_or(-1);
                    got = true;
                }
                // Every message is answered, with an empty dictionary, whenever the sender asked
                // for a reply.
                if (reply) reply({});
            }
        } phone;
        phone.file = received;
        platform::RunLoop::markMainThread();
        WCSession session(WCSession::Role::phone, pairing);
        session.setDelegate(&phone);
        session.activate();
        // Waits up to 30 s. The exit status tells the parent whether a goal arrived.
        bool done = platform::RunLoop::main().runUntil([&] { return phone.got.load(); }, 30);
        session.invalidate();
        std::_Exit(done ? 0 : 1);
    }
    // The watch side uses the same pairing folder. The test waits for activation and reachability
    // before tapping, so Set goes through the reachable path.
    WCSession::configureDefault(WCSession::Role::watch, pairing);
    db().setupSession();
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return db().linkActivity().activations > 0 && db().session().isReachable(); }, 30));
    auto screen = page("tab.screenTime");
    ASSERT_TRUE(screen->tap("tab.goal"));
    ASSERT_TRUE(screen->tap("Set"));
    EXPECT_EQ(screen->presentationDepth(), 0);
    int status = 0;
    // Waiting for the child ensures the file is complete before it is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(received);
    double goal = 0;
    in >> goal;
    // Nothing was stored, so the editor opened at its minimum of 600 s. That value was sent and
    // also stored on the watch.
    EXPECT_EQ(goal, 600) << "nothing stored: the editor's minimum, ten minutes";
    EXPECT_EQ(db().settings().screenTimeGoal.wrappedValue(), 600);
}

}  // namespace
