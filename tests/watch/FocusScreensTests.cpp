// The focus screens through the view host on the virtual clock: the flow from a
// tag row to the completion and back, the sheets and their closing, the clock
// faces, the set-ups and pickers, this week, and every screen drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "WatchTestSupport.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/intents/INInteraction.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/ui/Interaction.hpp"
#include "platform/ui/Navigation.hpp"
#include "platform/ui/ViewHost.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/watch/ExtensionHost.hpp"
#include "platform/watch/WatchApplication.hpp"
#include "watch/app/ContentViewRouter.hpp"
#include "watch/app/WatchPages.hpp"
#include "watch/focus/CountdownConfigView.hpp"
#include "watch/focus/FocusCompletionView.hpp"
#include "watch/focus/FocusPages.hpp"
#include "watch/focus/FocusProgressPages.hpp"
#include "watch/focus/FocusProgressView.hpp"
#include "watch/focus/FocusRootPages.hpp"
#include "watch/focus/FocusTabView.hpp"
#include "watch/focus/FocusTagListView.hpp"
#include "watch/focus/FocusTagPickerView.hpp"
#include "watch/focus/FocusThisWeekView.hpp"
#include "watch/focus/FocusTimerPickerView.hpp"
#include "watch/focus/PomodoroConfigView.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;
using platform::PlistArray;
using platform::ResolvedNode;
using platform::ViewHost;

namespace {

class FocusScreensTest : public watchtest::WatchTest {
protected:
    void SetUp() override {
        WatchTest::SetUp();
        PlistArray tags;
        for (const auto& tag : focusFixtureTags()) tags.push_back(tag.rawValue());
        db().focus().saveModuleData({{"Watch.focus.tags", tags}});
        nav = FocusNavigation{std::make_shared<FocusContext>(), std::make_shared<FocusTagListViewModel>(), {}};
    }
    WatchDatabase& db() { return WatchDatabase::shared(); }
    // A screen as its opener shows it: inside a navigation stack.
    std::unique_ptr<ViewHost> host(std::function<platform::View()> root, WatchRenderOptions options = {}) {
        return std::make_unique<ViewHost>([root] { return platform::ui::NavigationStack(root()); },
                                          watchCanvas(options), watchEnvironment(options));
    }
    std::unique_ptr<ViewHost> tab(WatchRenderOptions options = {}) {
        auto navigation = nav;
        auto made = host([navigation] { return FocusTabView{navigation}.view(); }, options);
        made->update();
        return made;
    }
    static const ResolvedNode* find(ViewHost& host, const std::string& id) {
        return platform::query::findOne(host.screen(), platform::query::identifier(id));
    }
    static bool has(ViewHost& host, const std::string& id) {
        return !platform::query::findAll(host.screen(), platform::query::identifier(id)).empty();
    }
    // The running screen's time, its cells joined.
    static std::string clockShown(ViewHost& host) {
        std::string text = shown(host, "progress.time");
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    }
    static std::string shown(ViewHost& host, const std::string& id) {
        const auto* node = find(host, id);
        return node ? platform::query::shownText(*node) : "(none)";
    }
    // The stroke widths under a node, in document order.
    static std::vector<double> strokeWidths(const ResolvedNode& node) {
        std::vector<double> widths;
        auto isShape = [](const ResolvedNode& at) {
            return std::holds_alternative<platform::nodes::ShapeLeaf>(at.data);
        };
        for (const auto* leaf : platform::query::findAll(node, isShape))
            if (const auto* shape = std::get_if<platform::nodes::ShapeLeaf>(&leaf->data); shape && shape->stroke)
                widths.push_back(shape->style.lineWidth);
        return widths;
    }
    void run(double seconds) { platform::WatchApplication::shared().run(seconds); }
    // Sheets and the flag all down: the focus navigation is closed.
    void expectClosed(ViewHost& host) {
        EXPECT_EQ(host.presentationDepth(), 0);
        EXPECT_FALSE(nav.viewModel->startFocus);
        EXPECT_FALSE(nav.viewModel->presentTagPicker);
        EXPECT_FALSE(nav.viewModel->presentTimerPickerWithTagID.has_value());
        EXPECT_FALSE(nav.context->dismissFocusNavigation());
    }

    FocusNavigation nav;
};

TEST_F(FocusScreensTest, ATagRowStartsASessionAndFinishingClosesOrShowsTheCompletion) {
    struct Case {
        double finishAt;
        bool kept;
    } cases[] = {{20, false}, {40, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finishAt);
        auto screen = tab();
        EXPECT_FALSE(nav.context->dismissFocusNavigation()) << "the first subscription lowers the flag";
        ASSERT_TRUE(screen->swipe(1));
        ASSERT_TRUE(screen->tap("tag.row.read"));
        EXPECT_EQ(screen->presentationDepth(), 1);
        EXPECT_TRUE(nav.context->isFocusing);
        EXPECT_EQ(nav.context->tag.tagID, "read");
        EXPECT_EQ(nav.context->focusType, FocusType::countdown(2400));
        EXPECT_EQ(clockShown(*screen), "40:00");
        run(c.finishAt);
        EXPECT_EQ(clockShown(*screen), c.finishAt == 20 ? "39:40" : "39:20");
        ASSERT_TRUE(screen->swipe(-1));
        ASSERT_TRUE(screen->tap("action.stop"));
        if (!c.kept) {
            expectClosed(*screen);
            EXPECT_FALSE(nav.context->isFocusing);
            continue;
        }
        ASSERT_EQ(screen->presentationDepth(), 2) << "the completion over the running screen";
        EXPECT_TRUE(nav.context->isFocusing);
        EXPECT_EQ(shown(*screen, "completion.focusOn"), "Focus on Reading");
        EXPECT_EQ(db().focus().focusesWatingForSync.wrappedValue().size(), 1u);
        ASSERT_TRUE(screen->tap("completion.close"));
        expectClosed(*screen);
        EXPECT_FALSE(nav.context->isFocusing);
    }
}

TEST_F(FocusScreensTest, PauseAndResumeSlideBackToTheClock) {
    nav.context->tag = focusFixtureTags()[1];
    nav.context->focusType = FocusType::countdown(1500);
    auto context = nav.context;
    auto screen = host([context] { return FocusProgressView{context}.view(); });
    screen->update();
    run(10);
    EXPECT_TRUE(has(*screen, "progress.time")) << "opens on the clock";
    ASSERT_TRUE(screen->swipe(-1));
    EXPECT_FALSE(has(*screen, "progress.time"));
    ASSERT_TRUE(screen->tap("action.pause"));
    EXPECT_TRUE(has(*screen, "progress.time")) << "pausing slides to the clock";
    EXPECT_EQ(screen->animations().back(), "default");
    run(30);
    EXPECT_EQ(clockShown(*screen), "24:50") << "paused";
    ASSERT_TRUE(screen->swipe(-1));
    EXPECT_FALSE(has(*screen, "action.pause"));
    ASSERT_TRUE(screen->tap("action.resume"));
    EXPECT_TRUE(has(*screen, "progress.time")) << "resuming slides to the clock";
    run(5);
    EXPECT_EQ(clockShown(*screen), "24:45");
}

TEST_F(FocusScreensTest, ASecondAppearanceStartsNothing) {
    nav.context->tag = focusFixtureTags()[2];
    nav.context->focusType = FocusType::addTime();
    auto context = nav.context;
    auto screen = host([context] { return FocusProgressView{context}.view(); });
    screen->update();
    run(50);
    EXPECT_EQ(clockShown(*screen), "00:50");
    // The view framework may run the appear action again.
    auto appears = platform::query::findAll(screen->screen(), [](const ResolvedNode& node) {
        const auto* interactive = std::get_if<platform::nodes::Interactive>(&node.data);
        return interactive &&
               dynamic_cast<const platform::interactions::Appear*>(interactive->interaction.get()) != nullptr;
    });
    ASSERT_FALSE(appears.empty());
    for (const auto* node : appears) {
        const auto& interactive = std::get<platform::nodes::Interactive>(node->data);
        static_cast<const platform::interactions::Appear&>(*interactive.interaction).action();
    }
    run(1);
    EXPECT_EQ(clockShown(*screen), "00:51") << "the same session, not a new one";
}

TEST_F(FocusScreensTest, ResigningActiveClosesTheCompletion) {
    auto screen = tab();
    ASSERT_TRUE(screen->swipe(1));
    ASSERT_TRUE(screen->tap("tag.row.walk"));
    run(45);
    ASSERT_TRUE(screen->swipe(-1));
    ASSERT_TRUE(screen->tap("action.stop"));
    ASSERT_EQ(screen->presentationDepth(), 2);
    platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillResignActiveNotification);
    expectClosed(*screen);
    EXPECT_FALSE(nav.context->isFocusing);
}

TEST_F(FocusScreensTest, RaisingDismissClosesEverySheet) {
    for (const char* sheet : {"tagPicker", "timerPicker", "start"}) {
        SCOPED_TRACE(sheet);
        for (bool tabPage : {true, false}) {
            WatchRenderOptions options;
            options.system = tabPage ? 10 : 9;
            auto navigation = nav;
            auto screen =
                tabPage ? tab(options) : host([navigation] { return FocusTagListView{navigation}.view(); }, options);
            screen->update();
            std::string what = sheet;
            if (what == "tagPicker")
                nav.viewModel->set(&FocusTagListViewModel::presentTagPicker, true);
            else if (what == "timerPicker")
                nav.viewModel->set(&FocusTagListViewModel::presentTimerPickerWithTagID,
                                   std::optional<std::string>("work"));
            else
                nav.viewModel->set(&FocusTagListViewModel::startFocus, true);
            EXPECT_EQ(screen->presentationDepth(), 1);
            nav.context->setDismissFocusNavigation(true);
            expectClosed(*screen);
        }
    }
}

TEST_F(FocusScreensTest, StartButtonsResetTheContextAndOpenTheTagPicker) {
    nav.context->tag = focusFixtureTags()[0];
    nav.context->focusType = FocusType::countdown(60);
    auto screen = tab();
    ASSERT_TRUE(screen->tap("focusTab.start"));
    EXPECT_TRUE(nav.viewModel->presentTagPicker);
    EXPECT_EQ(nav.context->tag, WatchFocusTag::noTag());
    EXPECT_EQ(nav.context->focusType, FocusType::defaultType());
    EXPECT_EQ(screen->presentationDepth(), 1);

    // Before watchOS 10 the list has the start row and closes its pickers with cancel.
    WatchRenderOptions nine;
    nine.system = 9;
    auto navigation = nav;
    nav.viewModel->presentTagPicker = false;
    auto list = host([navigation] { return FocusTagListView{navigation}.view(); }, nine);
    ASSERT_TRUE(list->tap("tag.more.work"));
    EXPECT_EQ(nav.viewModel->presentTimerPickerWithTagID, "work");
    EXPECT_EQ(nav.context->focusType, focusFixtureTags()[0].focusType());
    ASSERT_TRUE(list->tap("navigation.cancel"));
    EXPECT_EQ(list->presentationDepth(), 0);
    ASSERT_TRUE(list->tap("tagList.start"));
    EXPECT_EQ(list->presentationDepth(), 1);
}

TEST_F(FocusScreensTest, StartRowIconTakesTheRowsColourWhenDimmed) {
    WatchRenderOptions nine;
    nine.system = 9;
    nine.dimmed = true;
    auto navigation = nav;
    auto list = host([navigation] { return FocusTagListView{navigation}.view(); }, nine);
    const auto images = platform::query::findAll(*find(*list, "tagList.start"), platform::query::kind("Image"));
    ASSERT_EQ(images.size(), 1u);
    const auto& leaf = std::get<platform::nodes::ImageLeaf>(images[0]->data);
    EXPECT_EQ(leaf.name, "focus.start16");
    EXPECT_TRUE(leaf.templateRendering) << "a template image, drawn in the row's #659EF0 when dimmed";
    EXPECT_EQ(platform::query::foregroundColor(*find(*list, "tagList.start")),
              UIColor::hex659EF0().withAlpha(0.5));
}

TEST_F(FocusScreensTest, TagRowsShowTodayGoalAndLeaveOutDefaultTags) {
    nav.viewModel->tags = focusFixtureTags();
    auto navigation = nav;
    auto list = host([navigation] { return FocusTagListView{navigation}.view(); });
    EXPECT_FALSE(has(*list, "tag.row.default"));
    EXPECT_EQ(shown(*list, "tag.today.work"), "50m");
    EXPECT_EQ(shown(*list, "tag.today.read"), "--");
    EXPECT_EQ(shown(*list, "tag.goal.read"), "40m");
    EXPECT_FALSE(has(*list, "tag.goal.walk")) << "a count-up tag has no goal";
    // Beside a long time today on the small watch the goal stays on one line.
    const auto* goal = find(*list, "tag.goal.work");
    ASSERT_NE(goal, nullptr);
    EXPECT_LT(goal->frame.size.height, 13 * 2 + 5) << "one line of 13 points and its padding";
    // New tags from the phone show at once.
    PlistArray tags{focusFixtureTags()[3].rawValue()};
    db().focus().saveModuleData({{"Watch.focus.tags", tags}});
    EXPECT_FALSE(has(*list, "tag.row.work"));
}

TEST_F(FocusScreensTest, ClockTextsAndFaces) {
    EXPECT_EQ(focusClockText(59), "00:59");
    EXPECT_EQ(focusClockText(1500), "25:00");
    EXPECT_EQ(focusClockText(3600), "1:00:00");
    EXPECT_EQ(focusClockText(36000), "10:00:00");
    EXPECT_EQ(focusClockCells(61), (std::vector<std::string>{"0", "1", ":", "0", "1", ".", ".", ".", "."}));
    // Four sessions at 0.375: the first full, the second half, the rest empty.
    const double fills[] = {1, 0.5, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(pomodoroSegmentFill(0.375, i, 4), fills[i]) << i;
    EXPECT_DOUBLE_EQ(countdownRing(1500, 1500).lineWidth, 16);
    EXPECT_DOUBLE_EQ(countdownRing(1499, 1500).lineWidth, 12);
    EXPECT_DOUBLE_EQ(countdownRing(1600, 1500).progress, 0) << "past the goal the ring is empty";
    // A goal of 0 counts as reached: an empty ring, not 0 ÷ 0.
    for (double duration : {0.0, 5.0}) {
        auto ring = countdownRing(duration, 0);
        EXPECT_EQ(ring.progress, 0);
        EXPECT_EQ(ring.lineWidth, 12);
    }
    EXPECT_EQ(breakButtonTitle(false, true), "Break");
    EXPECT_EQ(breakButtonTitle(true, false), "Skip");
    EXPECT_EQ(breakButtonTitle(true, true), "Skip") << "a break started while paused reads Skip at once";
    EXPECT_EQ(breakButtonTitle(false, false), std::nullopt);
}

TEST_F(FocusScreensTest, ProgressPagesOnTheRunningScreen) {
    auto context = nav.context;
    auto running = [&](FocusType type, const WatchFocusTag& tag) {
        context->tag = tag;
        context->focusType = type;
        auto made = host([context] { return FocusProgressView{context}.view(); });
        made->update();
        return made;
    };
    {
        // Countdown of 1500 s: full and 16 wide at the start, 12 after the first tick.
        auto screen = running(FocusType::countdown(1500), focusFixtureTags()[1]);
        screen->update();
        EXPECT_EQ(clockShown(*screen), "25:00");
        EXPECT_EQ(strokeWidths(*find(*screen, "countdown.track")), std::vector<double>{16});
        run(1);  // the first tick that counts a second
        EXPECT_EQ(strokeWidths(*find(*screen, "countdown.track")), std::vector<double>{12});
        EXPECT_EQ(shown(*screen, "progress.emoji"), "📚");
        run(1499);
        EXPECT_EQ(clockShown(*screen), "00:00");
        run(1);
        EXPECT_EQ(clockShown(*screen), "25:01") << "past the goal it counts up";
        EXPECT_FALSE(has(*screen, "countdown.arc"));
        run(2999);
        EXPECT_EQ(clockShown(*screen), "1:15:00");
    }
    {
        auto screen = running(FocusType::addTime(), focusFixtureTags()[2]);
        run(61);
        EXPECT_EQ(clockShown(*screen), "01:01");
        const auto* tick1 = find(*screen, "addTime.tick.1");
        const auto* tick2 = find(*screen, "addTime.tick.2");
        ASSERT_TRUE(tick1 && tick2);
        auto fillOf = [](const ResolvedNode& tick) {
            auto isShape = [](const ResolvedNode& at) {
                return std::holds_alternative<platform::nodes::ShapeLeaf>(at.data);
            };
            const auto* leaf = platform::query::findAll(tick, isShape).front();
            return std::get<platform::nodes::ShapeLeaf>(leaf->data).fill;
        };
        EXPECT_EQ(fillOf(*find(*screen, "addTime.tick.0")), fillOf(*tick1)) << "ticks 0 and 1 blue";
        EXPECT_NE(fillOf(*tick1), fillOf(*tick2));
        EXPECT_EQ(tick1->children.front().frame.height(), 16) << "tick 1 is the tall one";
        EXPECT_EQ(shown(*screen, "progress.emoji"), "") << "a tag without emoji shows an empty line";
    }
    {
        // Manual pomodoro of four sessions.
        auto screen = running(FocusType::pomodoro(1500, 300, 4, 900, false), focusFixtureTags()[0]);
        run(750);
        EXPECT_FALSE(has(*screen, "progress.breakButton")) << "during focus the emoji shows";
        EXPECT_EQ(strokeWidths(*find(*screen, "pomodoro.segment.0")), (std::vector<double>{12, 12}));
        EXPECT_EQ(strokeWidths(*find(*screen, "pomodoro.segment.1")), (std::vector<double>{12}));
        run(800);
        EXPECT_EQ(shown(*screen, "progress.breakButton"), "Break");
        ASSERT_TRUE(screen->tap("progress.breakButton"));
        EXPECT_EQ(shown(*screen, "progress.breakButton"), "Skip");
        const auto* background = find(*screen, "pomodoro.background");
        ASSERT_TRUE(background);
        EXPECT_EQ(platform::query::dump(*background).dump().find("focus.timer.pomodoro.bg.break") != std::string::npos,
                  true);
        ASSERT_TRUE(screen->tap("progress.breakButton"));
        EXPECT_FALSE(has(*screen, "progress.breakButton")) << "skipped: the next session runs";
        EXPECT_EQ(clockShown(*screen), "25:00");
        EXPECT_EQ(strokeWidths(*find(*screen, "pomodoro.segment.0")), std::vector<double>{12}) << "session 1 full";
    }
}

TEST_F(FocusScreensTest, ABreakStartedWhilePausedReadsSkip) {
    nav.context->tag = focusFixtureTags()[0];
    nav.context->focusType = FocusType::pomodoro(60, 60, 2, 120, false);
    auto context = nav.context;
    auto screen = host([context] { return FocusProgressView{context}.view(); });
    screen->update();
    run(70);
    EXPECT_EQ(shown(*screen, "progress.breakButton"), "Break");
    ASSERT_TRUE(screen->swipe(-1));
    ASSERT_TRUE(screen->tap("action.pause"));
    ASSERT_TRUE(screen->tap("progress.breakButton"));
    EXPECT_EQ(shown(*screen, "progress.breakButton"), "Skip");
}

TEST_F(FocusScreensTest, Completion) {
    struct Case {
        double progress, goal;
        AbstractFocusType type;
        std::string icon;  // the emoji shown, else the image
        bool using24Hours;
        std::string period;
    } cases[] = {
        {1500, 1500, AbstractFocusType::pomodoro, "💼", true, "8:05 - 8:30"},
        {1499, 1500, AbstractFocusType::pomodoro, "focus.failed32", false, "8:05AM - 8:30AM"},
        {240, 300, AbstractFocusType::addTime, "focus.failed32", true, "8:05 - 8:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        db().settings().using24HoursFormat.setWrappedValue(c.using24Hours);
        nav.context->tag = focusFixtureTags()[0];
        WatchFocus record(std::nullopt, "other", c.type, watchtest::at(8, 5), watchtest::at(8, 30), c.progress, c.goal,
                          std::nullopt);
        auto context = nav.context;
        auto screen = host([context, record] { return FocusCompletionView{context, record}.view(); });
        EXPECT_EQ(shown(*screen, "completion.focusOn"), "Focus on Work") << "the context's tag, not the record's";
        EXPECT_EQ(shown(*screen, "completion.period"), c.period);
        const auto* icon = find(*screen, "completion.icon");
        ASSERT_TRUE(icon);
        auto dumped = platform::query::dump(*icon).dump();
        EXPECT_NE(dumped.find(c.icon), std::string::npos) << dumped;
        // The header keeps its sizes on the small watch: the focused time at 27 points.
        EXPECT_GE(find(*screen, "completion.progress")->frame.size.height, 27);
    }
    // No emoji: the no-tag image; no dates: no time row.
    nav.context->tag = focusFixtureTags()[2];
    WatchFocus bare(std::nullopt, "walk", AbstractFocusType::addTime, std::nullopt, std::nullopt, 400, 300,
                    std::nullopt);
    auto context = nav.context;
    auto screen = host([context, bare] { return FocusCompletionView{context, bare}.view(); });
    EXPECT_NE(platform::query::dump(*find(*screen, "completion.icon")).dump().find("focus.noTag32"), std::string::npos);
    // An empty emoji is no emoji: the no-tag image, not an empty text.
    nav.context->tag = focusFixtureTags()[0];
    nav.context->tag.emoji = "";
    auto emptyEmoji = host([context, bare] { return FocusCompletionView{context, bare}.view(); });
    EXPECT_NE(platform::query::dump(*find(*emptyEmoji, "completion.icon")).dump().find("focus.noTag32"),
              std::string::npos);
    EXPECT_FALSE(has(*screen, "completion.period"));
    EXPECT_EQ(shown(*screen, "completion.progress"), "6m");
}

TEST_F(FocusScreensTest, PomodoroPrefillAndStart) {
    using Values = PomodoroConfigView::Values;
    const Values initial{5, 1, 2, 3, true};
    EXPECT_EQ(PomodoroConfigView::prefill(FocusType::countdown(1500), initial), initial);
    EXPECT_EQ(PomodoroConfigView::prefill(FocusType::addTime(), initial), initial);
    EXPECT_EQ(PomodoroConfigView::prefill(FocusType::pomodoro(1500, 300, 4, 900, false), initial),
              (Values{25, 5, 4, 15, false}));
    EXPECT_EQ(PomodoroConfigView::prefill(FocusType::pomodoro(1530, 300, 4, 600, true), initial).goalInMinutes, 25);

    for (bool sync : {false, true}) {
        SCOPED_TRACE(sync);
        const auto donatedBefore = platform::INInteraction::donations().size();
        nav.context->tag = focusFixtureTags()[0];
        nav.context->focusType = FocusType::pomodoro(1530, 300, 4, 600, true);
        auto context = nav.context;
        auto screen =
            host([context, sync] { return PomodoroConfigView{context, sync, 5, 1, 2, 3, true, false}.view(); });
        screen->update();
        ASSERT_TRUE(screen->tap("pomodoro.start"));
        EXPECT_EQ(nav.context->focusType, FocusType::pomodoro(1500, 300, 4, 600, true));
        EXPECT_EQ(screen->navigationDepth(), 1) << "the running screen pushed";
        EXPECT_TRUE(nav.context->isFocusing);
        EXPECT_EQ(platform::INInteraction::donations().size(), donatedBefore + 1) << "donated with or without syncing";
        EXPECT_EQ(db().linkActivity().messagesSent, 0u) << "no phone to send to";
    }
}

TEST_F(FocusScreensTest, PomodoroSwitchTakesTheAccentOrange) {
    nav.context->tag = focusFixtureTags()[0];
    auto context = nav.context;
    auto screen = host([context] { return PomodoroConfigView{context, false, 5, 1, 2, 3, true, false}.view(); });
    ASSERT_TRUE(screen->swipe(4));
    const auto* track = find(*screen, "toggle.track");
    ASSERT_NE(track, nullptr);
    const auto capsules = platform::query::findAll(*track, [](const ResolvedNode& node) {
        return std::holds_alternative<platform::nodes::ShapeLeaf>(node.data);
    });
    ASSERT_EQ(capsules.size(), 1u);
    EXPECT_EQ(platform::query::dump(*capsules[0]).value("fill", ""), platform::query::hex(UIColor::hexFF7E35()));
}

TEST_F(FocusScreensTest, PomodoroPrefillRunsAgainWhenTheScreenIsBackInFront) {
    nav.context->tag = focusFixtureTags()[0];
    nav.context->focusType = FocusType::pomodoro(1500, 300, 4, 900, false);
    auto context = nav.context;
    auto covered = platform::Binding<bool>::variable(false);
    auto screen = host([context, covered] {
        return platform::ui::ZStack(
            {PomodoroConfigView{context, false, 5, 1, 2, 3, true, false}.view(),
             platform::ui::NavigationLink(covered, [] { return platform::ui::Verbatim("over").view(); })});
    });
    auto goalShown = [&] { return shown(*screen, "pomodoro.goal"); };
    EXPECT_NE(goalShown().find("25"), std::string::npos) << goalShown();
    ASSERT_TRUE(screen->tap("stepper.plus"));
    EXPECT_NE(goalShown().find("30"), std::string::npos) << "edited: " << goalShown();

    // Another screen over it; meanwhile the context's pomodoro changes, as a start writes it.
    covered.set(true);
    screen->reload();
    ASSERT_EQ(screen->navigationDepth(), 1);
    nav.context->focusType = FocusType::pomodoro(2700, 300, 4, 900, false);
    ASSERT_TRUE(screen->back());
    EXPECT_NE(goalShown().find("45"), std::string::npos) << "prefilled again: " << goalShown();

    // Another mode in the context leaves what the pages hold.
    nav.context->focusType = FocusType::countdown(600);
    covered.set(true);
    screen->reload();
    ASSERT_TRUE(screen->back());
    EXPECT_NE(goalShown().find("45"), std::string::npos) << goalShown();
}

TEST_F(FocusScreensTest, CountdownLoadAndStart) {
    const std::pair<double, std::pair<int, int>> loads[] = {
        {1500, {0, 25}}, {5430, {1, 30}}, {1620, {0, 25}}, {0, {0, 0}}};
    for (const auto& [goal, expected] : loads)
        EXPECT_EQ(CountdownConfigView::load(FocusType::countdown(goal)), expected) << goal;
    EXPECT_EQ(CountdownConfigView::load(FocusType::addTime()), std::nullopt);

    nav.context->tag = focusFixtureTags()[1];
    nav.context->focusType = FocusType::countdown(6300);
    auto context = nav.context;
    auto screen = host([context] { return CountdownConfigView{context, false, 0, 5, false}.view(); });
    screen->update();
    ASSERT_TRUE(screen->tap("countdown.start"));
    EXPECT_EQ(nav.context->focusType, FocusType::countdown(6300)) << "1 h 45 min";
    EXPECT_EQ(screen->presentationDepth(), 1);
}

TEST_F(FocusScreensTest, TimerPicker) {
    EXPECT_EQ(FocusTimerPickerView::buttonHeight(184), 64);
    EXPECT_EQ(FocusTimerPickerView::buttonHeight(140), 46);
    EXPECT_EQ(FocusTimerPickerView::buttonHeight(141), 56);
    struct Case {
        std::optional<FocusType> given;
        const char* button;
        FocusType written;
        const char* pushed;  // the component of the pushed screen
    } cases[] = {
        {std::nullopt, "timer.pomodoro", FocusType::defaultPomodoro(), "PomodoroConfigView"},
        {std::nullopt, "timer.countdown", FocusType::defaultCountdown(), "CountdownConfigView"},
        {std::nullopt, "timer.add-time", FocusType::addTime(), "FocusProgressView"},
        {FocusType::countdown(2400), "timer.countdown", FocusType::countdown(2400), "CountdownConfigView"},
        {FocusType::countdown(2400), "timer.pomodoro", FocusType::defaultPomodoro(), "PomodoroConfigView"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        nav.context->tag = focusFixtureTags()[1];
        auto context = nav.context;
        auto given = c.given;
        auto screen = host([context, given] {
            return FocusTimerPickerView{context, "read", given, false, true}.view();
        });
        ASSERT_TRUE(screen->tap(c.button));
        EXPECT_EQ(nav.context->focusType, c.written);
        EXPECT_EQ(screen->presentationDepth(), 1);
        EXPECT_FALSE(platform::query::findAll(screen->screen(), platform::query::component(c.pushed)).empty());
    }
}

TEST_F(FocusScreensTest, TagPickerRowsShowTheirWholeTitles) {
    auto context = nav.context;
    auto model = nav.viewModel;
    auto screen = host([context, model] { return FocusTagPickerView{context, model}.view(); });
    auto natural = host([] {
        return platform::ui::Verbatim("Reading")
            .font(platform::Font::systemFont(19, platform::Font::Weight::medium))
            .view()
            .fixedSize()
            .identifier("alone");
    });
    const double whole = find(*natural, "alone")->frame.size.width;
    const auto* row = find(*screen, "tagPicker.row.read");
    ASSERT_NE(row, nullptr);
    const auto* title = platform::query::findOne(*row, platform::query::text("Reading"));
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->frame.size.width, whole - 0.5) << "not cut short on the small watch";
}

TEST_F(FocusScreensTest, TagPickerWheelKeepsToItsFrame) {
    auto context = nav.context;
    auto model = nav.viewModel;
    auto screen = host([context, model] { return FocusTagPickerView{context, model}.view(); });
    const auto* picker = find(*screen, "tagPicker.wheel");
    ASSERT_NE(picker, nullptr);
    const auto* wheel = platform::query::findOne(*picker, platform::query::identifier("wheel"));
    ASSERT_NE(wheel, nullptr);
    EXPECT_LE(wheel->frame.size.height, 68.5) << "the 68-point wheel";
    // What is drawn of the rows is cut at the wheel's edges.
    const auto clips = platform::query::findAll(*wheel, [](const ResolvedNode& node) {
        return std::holds_alternative<platform::nodes::Clip>(node.data);
    });
    ASSERT_FALSE(clips.empty());
    EXPECT_LE(clips.front()->frame.size.height, 68.5);
    EXPECT_GE(clips.front()->frame.minY(), picker->frame.minY() - 0.5);
    EXPECT_LE(clips.front()->frame.maxY(), picker->frame.maxY() + 0.5);
}

TEST_F(FocusScreensTest, TagPickerWithOnlyTheDefaultTag) {
    db().focus().saveModuleData({{"Watch.focus.tags", PlistArray{focusFixtureTags()[3].rawValue()}}});
    auto model = std::make_shared<FocusTagListViewModel>();
    EXPECT_EQ(FocusTagPickerView::displayedTags(*model), std::vector<WatchFocusTag>{WatchFocusTag::noTag()});
    nav.context->tag = focusFixtureTags()[0];
    auto context = nav.context;
    auto screen = host([context, model] { return FocusTagPickerView{context, model}.view(); });
    EXPECT_TRUE(has(*screen, "tagPicker.row.default"));
    ASSERT_TRUE(screen->tap("tagPicker.next"));
    EXPECT_EQ(nav.context->tag, WatchFocusTag::noTag());
    EXPECT_EQ(screen->presentationDepth(), 1) << "the timer picker";
    EXPECT_FALSE(
        platform::query::findAll(screen->screen(), platform::query::component("FocusTimerPickerView")).empty());
}

// This week at calendar days, with the clock set to a day of the week.
class FocusThisWeekTest : public FocusScreensTest {
protected:
    static WatchFocus record(platform::Date start, double minutes) {
        return WatchFocus(std::nullopt, "work", AbstractFocusType::pomodoro, start, start + minutes * 60, 1500, 1500,
                          std::nullopt);
    }
    static platform::Date day(int year, int month, int dayOfMonth, int hour = 0) {
        platform::Calendar calendar = platform::Calendar::current();
        platform::Calendar::DateComponents components;
        components.year = year;
        components.month = month;
        components.day = dayOfMonth;
        components.hour = hour;
        return *calendar.dateFrom(components);
    }
};

TEST_F(FocusThisWeekTest, WeekStartsTotalsAndAverage) {
    // Wednesday 1 May 2024.
    FocusThisWeekViewModel model;
    EXPECT_EQ(model.totalDuration(), 0);
    EXPECT_EQ(model.weekChartDatas().size(), 7u);
    EXPECT_EQ(model.averageDuration(), 0);
    EXPECT_EQ(FocusThisWeekViewModel::startOfThisWeek(), day(2024, 4, 29)) << "Monday";
    db().settings().weekStartsFromMonday.setWrappedValue(false);
    EXPECT_EQ(FocusThisWeekViewModel::startOfThisWeek(), day(2024, 4, 28)) << "Sunday";
    clock->set(day(2024, 5, 5, 10));  // a Sunday
    EXPECT_EQ(FocusThisWeekViewModel::startOfThisWeek(), day(2024, 5, 5)) << "a Sunday week starts today";
    db().settings().weekStartsFromMonday.setWrappedValue(true);
    EXPECT_EQ(FocusThisWeekViewModel::startOfThisWeek(), day(2024, 4, 29)) << "the Monday six days before";

    clock->set(day(2024, 5, 3, 12));  // Friday
    model.focuses = {record(day(2024, 4, 30, 9), 25), record(day(2024, 4, 30, 23), 50), record(day(2024, 5, 2, 9), 30)};
    EXPECT_EQ(model.totalDuration(), 6300);
    EXPECT_EQ(model.averageDuration(), 3150);
    auto datas = model.weekChartDatas();
    ASSERT_EQ(datas.size(), 7u);
    EXPECT_EQ(datas[1].weekday, day(2024, 4, 30));
    EXPECT_EQ(datas[1].value, 4500) << "a record past midnight counts on its start day";
    EXPECT_EQ(datas[3].value, 1800);

    // Without an end it adds nothing; without a start it goes under today; last Friday adds an eighth day.
    WatchFocus noEnd = record(day(2024, 5, 1, 9), 10);
    noEnd.end.reset();
    WatchFocus noStart = record(day(2024, 5, 1, 9), 10);
    noStart.start.reset();
    model.focuses.push_back(noEnd);
    model.focuses.push_back(noStart);
    model.focuses.push_back(record(day(2024, 4, 26, 9), 60));
    datas = model.weekChartDatas();
    ASSERT_EQ(datas.size(), 8u);
    EXPECT_EQ(datas.front().weekday, day(2024, 4, 26));
    EXPECT_EQ(model.totalDuration(), 6300 + 3600);
    EXPECT_EQ(datas[3].value, 0) << "Wednesday: a record without end";
    EXPECT_EQ(datas[5].weekday, day(2024, 5, 3)) << "today";
}

TEST_F(FocusThisWeekTest, ADaylightSavingWeekHasSevenDistinctDays) {
    platform::TimeZone::setCurrent(platform::TimeZone("America/New_York"));
    db().settings().weekStartsFromMonday.setWrappedValue(false);
    clock->set(day(2024, 3, 13, 12));  // Wednesday of the week summer time began (Sunday 10 March)
    EXPECT_EQ(FocusThisWeekViewModel::startOfThisWeek(), day(2024, 3, 10));
    FocusThisWeekViewModel model;
    model.focuses = {record(day(2024, 3, 11, 9), 30)};
    auto datas = model.weekChartDatas();
    ASSERT_EQ(datas.size(), 7u) << "no weekday twice";
    std::set<int> weekdays;
    for (const auto& data : datas) weekdays.insert(data.id());
    EXPECT_EQ(weekdays.size(), 7u);
    EXPECT_EQ(datas[1].weekday, day(2024, 3, 11));
    EXPECT_EQ(datas[1].value, 1800);
}

namespace {
// Every focus screen on one system per case: a case draws half of them, so that none runs long.
class EveryFocusScreenTest : public FocusScreensTest, public ::testing::WithParamInterface<int> {};
}  // namespace

TEST_P(EveryFocusScreenTest, DrawsAtBothSizesNormalAndDimmed) {
    auto folder = root() / "renders";
    int drawn = 0;
    const int system = GetParam();
    for (const auto& name : focusPageNames())
        for (bool large : {false, true})
            for (bool dimmed : {false, true}) {
                WatchRenderOptions options{large, dimmed, system};
                auto file = renderWatchPage(name, options, folder);
                auto image = platform::Image::fromPNGFile(file);
                ASSERT_TRUE(image.has_value()) << file;
                EXPECT_EQ(image->pixelWidth(), large ? 396 : 352);
                ++drawn;
            }
    EXPECT_EQ(drawn, 13 * 4);
    EXPECT_THROW(watchPage("focus/nothing"), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(BothSystems, EveryFocusScreenTest, ::testing::Values(9, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "WatchOS" + std::to_string(info.param);
                         });

TEST_F(FocusScreensTest, ReferencePicturesMatchWithinATolerance) {
    const std::filesystem::path references = std::filesystem::path(DORVANE_WATCH_REFERENCES);
    struct Case {
        std::string page;
        WatchRenderOptions options;
    } cases[] = {{"focus/running", {}},
                 {"focus/completion", {}},
                 {"focus/tab", {true, true, 10}},
                 {"focus/countdown", {false, false, 9}}};
    for (const auto& c : cases) {
        auto file = renderWatchPage(c.page, c.options, root() / "renders");
        auto reference = references / file.lexically_relative(root() / "renders");
        if (std::getenv("DORVANE_UPDATE_REFERENCES")) {
            std::filesystem::create_directories(reference.parent_path());
            std::filesystem::copy_file(file, reference, std::filesystem::copy_options::overwrite_existing);
        }
        auto expected = platform::Image::fromPNGFile(reference);
        ASSERT_TRUE(expected.has_value()) << reference;
        EXPECT_LT(watchtest::imageDifference(*platform::Image::fromPNGFile(file), *expected), 0.01) << c.page;
    }
}

TEST_F(FocusScreensTest, TheFocusPageStartsTheWaitingTagAndKeepsTheFocusPageWhileFocusing) {
    struct Case {
        std::string tagID;
        bool focusing;
        bool starts;
    } cases[] = {{"work", false, true}, {"gone", false, false}, {"work", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tagID + (c.focusing ? " while focusing" : ""));
        auto router = std::make_shared<ContentViewRouter>();
        router->focusViewModel->tags = focusFixtureTags();
        router->focusContext->isFocusing = c.focusing;
        router->setPage(ContentViewRouter::screenTimePage);
        router->startFocus(c.tagID);
        run(0.2);  // the router shows the focus page and leaves the tag waiting
        ASSERT_EQ(router->page(), ContentViewRouter::focusPage);
        ASSERT_EQ(router->tagIdWatingToStart(), c.tagID);
        auto navigation = focusNavigation(router);
        auto screen = host([navigation] { return FocusTabView{navigation}.view(); });
        screen->update();
        EXPECT_FALSE(router->tagIdWatingToStart().has_value()) << "the id is used or dropped";
        EXPECT_EQ(router->focusViewModel->startFocus, c.starts);
        EXPECT_EQ(screen->presentationDepth(), c.starts ? 1 : 0);
        if (c.starts) continue;  // the running screen covers the page
        ASSERT_TRUE(screen->tap("focusTab.screenTime"));
        EXPECT_EQ(router->page(), c.focusing ? ContentViewRouter::focusPage : ContentViewRouter::screenTimePage)
            << "a running session keeps the focus page";
    }
}

}  // namespace
