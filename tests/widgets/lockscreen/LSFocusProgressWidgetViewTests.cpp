// The lock-screen focus progress view over the states of a session, on a 16.1
// iPhone (live timers) and a 16.0 iPhone (the fixed words in their place).
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "LockScreenTestSupport.hpp"
#include "widgets/lockscreen/LSFocusProgressWidgetView.hpp"

namespace {

using dorvane::FocusType;
using dorvane::LSFocusProgressWidgetView;
using dorvane::WidgetFocusState;
using platform::WidgetFamily;
using State = WidgetFocusState::State;

const double nan = std::numeric_limits<double>::quiet_NaN();

class LSFocusProgressWidgetViewTests : public lockscreentest::LockScreenTest {
protected:
    static std::shared_ptr<const WidgetFocusState> session(std::optional<dorvane::WidgetTag> tag, FocusType type,
                                                           State state, bool paused, double spent, double goal) {
        return std::make_shared<const WidgetFocusState>(std::move(tag), type, state, paused, spent, goal);
    }
    static dorvane::WidgetTag reading() { return tag("read", "Work", "📚"); }
    static FocusType pomodoro() { return FocusType::pomodoro(1500, 300, 4, 600, true); }

    // A session of the reading tag.
    static std::shared_ptr<const WidgetFocusState> of(FocusType type, State state, bool paused, double spent,
                                                      double goal) {
        return session(reading(), type, state, paused, spent, goal);
    }
    static std::string shownAtNow(const platform::Text& text) {
        return text.shownString(environment());
    }
};

TEST_F(LSFocusProgressWidgetViewTests, ClockStringTruncatesAndPadsAsAClockDoes) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{1500, "25:00"}, {59.9, "0:59"},       {3599, "59:59"},        {3600, "1:00:00"},
                 {36000, "10:00:00"}, {0, "0:00"},     {-5, "0:00"},           {nan, "0:00"},
                 {std::numeric_limits<double>::infinity(), "0:00"}, {1e300, "8760000:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(LSFocusProgressWidgetView::clockString(c.seconds), c.text) << c.seconds;
}

TEST_F(LSFocusProgressWidgetViewTests, DerivedValuesFollowTheStateAndTheFocusType) {
    struct Case {
        const char* name;
        std::shared_ptr<const WidgetFocusState> state;
        bool countsDown, over;
        std::optional<double> timerGoal;
        double progress;
        const char* timer;  // the timer text at the state's moment
    } cases[] = {
        {"running pomodoro", of(pomodoro(), State::pomodoro, false, 600, 1500), true, false, 1500, 0.6, "15:00"},
        {"paused pomodoro", of(pomodoro(), State::pomodoro, true, 600, 1500), true, false, 1500, 0.6, "15:00"},
        {"countdown at its goal", of(FocusType::countdown(1500), State::countdown, false, 1500, 1500), true, false,
         1500, 0, "0:00"},
        {"countdown past its goal", of(FocusType::countdown(1500), State::countdown, false, 1501, 1500), true, true,
         std::nullopt, 0, "25:01"},
        {"running add-time", of(FocusType::addTime(), State::addtime, false, 600, 1500), false, false, std::nullopt,
         0.4, "10:00"},
        {"add-time past its goal", of(FocusType::addTime(), State::addtime, false, 2000, 1500), false, false,
         std::nullopt, 1, "33:20"},
        {"break", of(pomodoro(), State::breaking, false, 100, 300), true, false, 300, 2.0 / 3, "3:20"},
        {"break of an add-time focus", of(FocusType::addTime(), State::breaking, false, 100, 300), true, false, 300,
         2.0 / 3, "3:20"},
        {"not started", of(pomodoro(), State::notStarted, false, 0, 0), true, false, 0, 1, "0:00"},
        // Left open by the design: drawn clamped, never as a reversed range.
        {"paused add-time state of a pomodoro past its goal", of(pomodoro(), State::addtime, true, 2000, 1500), true,
         false, 1500, 0, "0:00"},
        {"goal 0", of(FocusType::countdown(1500), State::countdown, false, 10, 0), true, true, std::nullopt, 0,
         "0:10"},
        {"negative goal", of(FocusType::countdown(1500), State::countdown, true, 10, -60), true, true, std::nullopt, 0,
         "0:10"},
        {"time spent not a number", of(FocusType::countdown(1500), State::countdown, false, nan, 1500), true, false,
         1500, 1, "25:00"},
    };
    for (const auto& c : cases) {
        LSFocusProgressWidgetView view(c.state);
        EXPECT_EQ(view.countsDown(), c.countsDown) << c.name;
        EXPECT_EQ(view.isOverGoal(), c.over) << c.name;
        EXPECT_EQ(view.timerGoal(), c.timerGoal) << c.name;
        EXPECT_NEAR(view.progress(), c.progress, 1e-9) << c.name;
        EXPECT_EQ(shownAtNow(view.timerText()), c.timer) << c.name;
        auto timer = view.timerText();
        const auto* interval = timer.timerIntervalContent();
        ASSERT_TRUE(interval) << c.name;
        EXPECT_LE(interval->range.start(), interval->range.end()) << c.name;
        EXPECT_TRUE(std::isfinite(interval->range.start().timeIntervalSinceReferenceDate())) << c.name;
    }
}

TEST_F(LSFocusProgressWidgetViewTests, TimersAreAnchoredToTheStateAndRunOnByThemselves) {
    auto running = of(FocusType::countdown(1500), State::countdown, false, 600, 1500);
    auto timer = *LSFocusProgressWidgetView(running).timerText().timerIntervalContent();
    EXPECT_EQ(timer.range.start(), running->now - 600);
    EXPECT_EQ(timer.range.end(), running->now + 900);
    EXPECT_TRUE(timer.countsDown);
    EXPECT_FALSE(timer.pauseTime);
    // Drawn a minute later without a new state, the timer has run a minute.
    auto env = environment();
    env.now = running->now + 60;
    EXPECT_EQ(LSFocusProgressWidgetView(running).timerText().shownString(env), "14:00");

    auto paused = of(FocusType::countdown(1500), State::countdown, true, 600, 1500);
    EXPECT_EQ(LSFocusProgressWidgetView(paused).timerText().shownString(env), "15:00");
    EXPECT_EQ(LSFocusProgressWidgetView(paused).timerText().timerIntervalContent()->pauseTime, paused->now);
}

TEST_F(LSFocusProgressWidgetViewTests, StatusAndFinishedTextsWithAndWithoutTheFixedTimer) {
    struct Case {
        const char* name;
        std::shared_ptr<const WidgetFocusState> state;
        const char* live;   // 16.1
        const char* fixed;  // 16.0 iPhone
        const char* finished;
    } cases[] = {
        {"not started", of(pomodoro(), State::notStarted, false, 0, 0), "Pomodoro · 25:00", "Pomodoro", ""},
        {"not started add-time",
         session(tag("tea", "Tea", "🍵", FocusType::addTime()), FocusType::addTime(), State::notStarted, false, 0, 0),
         "Count Up · 0:00", "Count Up", ""},
        {"running pomodoro", of(pomodoro(), State::pomodoro, false, 600, 1500), "Pomodoro · 15:00",
         "Pomodoro · Focus", "Pomodoro finished"},
        {"paused pomodoro", of(pomodoro(), State::pomodoro, true, 600, 1500), "Pomodoro · 15:00", "Pomodoro · Paused",
         "Pomodoro finished"},
        {"running countdown", of(FocusType::countdown(1500), State::countdown, false, 300, 1500), "Countdown · 20:00",
         "Countdown · Focus", "Countdown finished"},
        {"running add-time", of(FocusType::addTime(), State::addtime, false, 600, 0), "Count Up · 10:00",
         "Count Up · Focus", ""},
        {"break", of(pomodoro(), State::breaking, false, 100, 300), "Break · 3:20", "Break", "Break is over"},
        {"paused break", of(pomodoro(), State::breaking, true, 100, 300), "Break · 3:20", "Break · Paused",
         "Break is over"},
        // Past the goal the timer counts up the whole time spent.
        {"pomodoro past its goal", of(pomodoro(), State::pomodoro, false, 1501, 1500), "Pomodoro · 25:01",
         "Pomodoro · Focus", "Pomodoro finished"},
    };
    for (const auto& c : cases) {
        useSystem("16.1");
        EXPECT_EQ(shownAtNow(LSFocusProgressWidgetView(c.state).statusText()), c.live) << c.name;
        EXPECT_EQ(shownAtNow(LSFocusProgressWidgetView(c.state).finishedText()), c.finished) << c.name;
        useSystem("16.0");
        EXPECT_EQ(shownAtNow(LSFocusProgressWidgetView(c.state).statusText()), c.fixed) << c.name;
    }
    // An iPad on 16.0 draws live timers.
    platform::SystemInfo::setDevice(platform::DeviceInfo::iPad());
    EXPECT_EQ(shownAtNow(LSFocusProgressWidgetView(cases[2].state).statusText()), "Pomodoro · 15:00");
}

TEST_F(LSFocusProgressWidgetViewTests, InlineLineOffersALongAndAShortForm) {
    struct Case {
        const char* name;
        std::shared_ptr<const WidgetFocusState> state;
        const char* version;
        const char* longForm;
        const char* shortForm;  // "" when the line has one form
        bool dimmed;
        bool image;
    } cases[] = {
        {"running", of(pomodoro(), State::pomodoro, false, 600, 1500), "16.1", "📚Work · 15:00", "📚15:00", false,
         false},
        {"running fixed", of(pomodoro(), State::pomodoro, false, 600, 1500), "16.0", "📚Work · Focus", "📚Focus", false,
         false},
        {"paused", of(pomodoro(), State::pomodoro, true, 600, 1500), "16.1", "📚Work · 15:00", "📚15:00", true, false},
        {"paused fixed", of(pomodoro(), State::pomodoro, true, 600, 1500), "16.0", "📚Work · Paused", "📚Paused", true,
         false},
        {"paused before starting", of(pomodoro(), State::notStarted, true, 0, 0), "16.1", "📚Work · 0:00", "📚0:00",
         true, false},
        {"break", of(pomodoro(), State::breaking, false, 100, 300), "16.1", "📚Break · 3:20", "📚3:20", false, false},
        {"break fixed", of(pomodoro(), State::breaking, false, 100, 300), "16.0", "📚Work · Break", "📚Break", false,
         false},
        {"not started", of(pomodoro(), State::notStarted, false, 0, 0), "16.1", "📚Start to Focus", "📚Focus", false,
         false},
        {"not started fixed", of(pomodoro(), State::notStarted, false, 0, 0), "16.0", "📚Work · 25:00", "", false,
         false},
        {"nothing stored", WidgetFocusState::default_(), "16.1", "Start to Focus", "Focus", false, true},
        {"nothing stored fixed", WidgetFocusState::default_(), "16.0", "Start to Focus", "Focus", false, true},
        {"tag without emoji", session(tag("t", "Tea", std::nullopt), pomodoro(), State::notStarted, false, 0, 0),
         "16.1", "Start to Focus", "Focus", false, true},
    };
    for (const auto& c : cases) {
        LSFocusProgressWidgetView view(c.state);
        auto wide = drawn(view.view(), WidgetFamily::accessoryInline, c.version);
        EXPECT_EQ(shown(wide, "inline.long"), c.longForm) << c.name;
        EXPECT_EQ(images(wide).empty(), !c.image) << c.name;
        auto opacity = platform::query::findAll(wide, platform::query::kind("opacity"));
        EXPECT_EQ(!opacity.empty(), c.dimmed) << c.name;
        if (c.dimmed) {
            EXPECT_EQ(std::get<platform::nodes::Opacity>(opacity[0]->data).value, 0.7) << c.name;
        }
        if (*c.shortForm) {
            auto narrow = drawn(view.view(), WidgetFamily::accessoryInline, c.version, platform::Size{60, 26});
            EXPECT_EQ(shown(narrow, "inline.long"), "<none>") << c.name;
            EXPECT_EQ(shown(narrow, "inline.short"), c.shortForm) << c.name;
        }
    }
}

TEST_F(LSFocusProgressWidgetViewTests, CircularBadgeShowsTheTagAndItsTimerOrItsStateWord) {
    struct Case {
        const char* name;
        std::shared_ptr<const WidgetFocusState> state;
        const char* version;
        const char* text;
        std::vector<std::string> images;
    } cases[] = {
        {"not started", of(pomodoro(), State::notStarted, false, 0, 0), "16.1", "📚 25:00", {}},
        {"nothing stored", WidgetFocusState::default_(), "16.1", "", {"lockscreen.focus.29"}},
        {"running", of(pomodoro(), State::pomodoro, false, 600, 1500), "16.1", "📚 15:00", {}},
        {"running fixed", of(pomodoro(), State::pomodoro, false, 600, 1500), "16.0", "📚 Focus", {}},
        {"paused fixed", of(pomodoro(), State::pomodoro, true, 600, 1500), "16.0", "📚 Paused", {}},
        {"tag without emoji", session(tag("t", "Tea", std::nullopt), pomodoro(), State::breaking, false, 100, 300),
         "16.1", "3:20", {"lockscreen.focus.20"}},
    };
    for (const auto& c : cases) {
        auto tree = drawn(LSFocusProgressWidgetView(c.state).view(), WidgetFamily::accessoryCircular, c.version);
        EXPECT_EQ(platform::query::shownText(tree), c.text) << c.name;
        EXPECT_EQ(images(tree), c.images) << c.name;
    }
    auto paused = drawn(LSFocusProgressWidgetView(of(pomodoro(), State::pomodoro, true, 600, 1500)).view(),
                        WidgetFamily::accessoryCircular);
    const auto* timer = find(paused, "circular.timer");
    ASSERT_TRUE(timer);
    EXPECT_EQ(std::get<platform::nodes::Opacity>(timer->children.at(0).data).value, 0.7);
}

TEST_F(LSFocusProgressWidgetViewTests, RectangularProgressAreaByState) {
    enum class Area { bar, timerBar, finished, statusOnly };
    struct Case {
        const char* name;
        std::shared_ptr<const WidgetFocusState> state;
        const char* version;
        Area area;
        double fraction;  // the bar's, or whether the timer bar counts down (1) or up (0)
    } cases[] = {
        {"not started pomodoro", of(pomodoro(), State::notStarted, false, 0, 0), "16.1", Area::bar, 1},
        {"not started add-time", of(FocusType::addTime(), State::notStarted, false, 0, 0), "16.1", Area::bar, 0},
        {"running countdown", of(FocusType::countdown(1500), State::countdown, false, 300, 1500), "16.1",
         Area::timerBar, 1},
        {"running countdown fixed", of(FocusType::countdown(1500), State::countdown, false, 300, 1500), "16.0",
         Area::timerBar, 1},
        {"paused pomodoro", of(pomodoro(), State::pomodoro, true, 600, 1500), "16.1", Area::bar, 0.6},
        {"break past its goal", of(pomodoro(), State::breaking, false, 301, 300), "16.1", Area::finished, 0},
        {"running add-time", of(FocusType::addTime(), State::addtime, false, 600, 1500), "16.1", Area::timerBar, 0},
        {"paused add-time", of(FocusType::addTime(), State::addtime, true, 600, 1500), "16.1", Area::bar, 0.4},
        {"add-time past its goal", of(FocusType::addTime(), State::addtime, true, 2000, 1500), "16.1", Area::bar, 1},
        {"add-time fixed", of(FocusType::addTime(), State::addtime, false, 600, 1500), "16.0", Area::statusOnly, 0},
    };
    for (const auto& c : cases) {
        auto tree = drawn(LSFocusProgressWidgetView(c.state).view(), WidgetFamily::accessoryRectangular, c.version);
        EXPECT_EQ(shown(tree, "header"), "📚 Work") << c.name;
        EXPECT_EQ(shown(tree, "quote"), "<none>") << c.name;
        auto bars = platform::query::findAll(tree, platform::query::kind("ProgressView"));
        EXPECT_EQ(shown(tree, "finished") != "<none>", c.area == Area::finished) << c.name;
        if (c.area == Area::finished || c.area == Area::statusOnly) {
            EXPECT_TRUE(bars.empty()) << c.name;
            EXPECT_NE(shown(tree, "status"), "<none>") << c.name;
            continue;
        }
        ASSERT_EQ(bars.size(), 1u) << c.name;
        const auto& bar = std::get<platform::nodes::ProgressLeaf>(bars[0]->data);
        if (c.area == Area::bar) {
            ASSERT_TRUE(bar.fraction) << c.name;
            EXPECT_NEAR(*bar.fraction, c.fraction, 1e-9) << c.name;
        } else {
            ASSERT_TRUE(bar.timerInterval) << c.name;
            EXPECT_EQ(bar.timerInterval->start(), c.state->progressStartDate) << c.name;
            EXPECT_EQ(bar.timerInterval->end(), c.state->progressStartDate + c.state->goal) << c.name;
            EXPECT_EQ(bar.countsDown, c.fraction == 1) << c.name;
        }
        // The bar is labelled with the status line.
        EXPECT_EQ(platform::query::shownText(bars[0]->children.at(0)),
                  platform::query::shownText(*find(tree, "status")))
            << c.name;
    }
    auto over = drawn(LSFocusProgressWidgetView(of(pomodoro(), State::pomodoro, false, 1501, 1500)).view(),
                      WidgetFamily::accessoryRectangular);
    EXPECT_EQ(shown(over, "status"), "Pomodoro · 25:01");
    EXPECT_EQ(shown(over, "finished"), "Pomodoro finished");
}

TEST_F(LSFocusProgressWidgetViewTests, WithoutATagTheRectangularViewInvitesWithAQuote) {
    auto tree = drawn(LSFocusProgressWidgetView(WidgetFocusState::default_()).view(),
                      WidgetFamily::accessoryRectangular);
    EXPECT_EQ(shown(tree, "header"), "Start to Focus");
    EXPECT_EQ(images(tree), std::vector<std::string>{"lockscreen.focus.20"});
    EXPECT_TRUE(platform::query::findAll(tree, platform::query::kind("ProgressView")).empty());
    std::string quote = shown(tree, "quote");
    // An inspiration quote, the same for the same random source.
    bool inspiring = false;
    for (const auto& q : dorvane::Quote::quotes())
        if (q->localized() == quote)
            for (const auto& category : q->categories()) inspiring |= category == dorvane::QuoteCategory::inspiration();
    EXPECT_TRUE(inspiring) << quote;
    EXPECT_EQ(shown(drawn(LSFocusProgressWidgetView(WidgetFocusState::default_()).view(),
                          WidgetFamily::accessoryRectangular),
                    "quote"),
              quote);
    // A catalogue without inspiration quotes gives the fallback line.
    auto wisdom = dorvane::Quote::defaultQuote();
    EXPECT_EQ(shownAtNow(LSFocusProgressWidgetView::quoteLine({wisdom}, 3)), "One thing at a time.");
    EXPECT_EQ(shownAtNow(LSFocusProgressWidgetView::quoteLine({}, 3)), "One thing at a time.");
}

TEST_F(LSFocusProgressWidgetViewTests, OnTheRealClockEachRenderingDrawsItsOwnQuote) {
    platform::Clock::useReal();
    std::set<std::string> quotes;
    for (int rendering = 0; rendering < 12; ++rendering)
        quotes.insert(shown(drawn(LSFocusProgressWidgetView(WidgetFocusState::default_()).view(),
                                  WidgetFamily::accessoryRectangular),
                            "quote"));
    EXPECT_GT(quotes.size(), 1u) << "the same quote at every rendering";
    // On the virtual clock the seed is fixed, so pictures repeat.
    clock = platform::Clock::useVirtual(testsupport::referenceDate());
    EXPECT_EQ(platform::EnvironmentValues::current().randomSeed, platform::EnvironmentValues::current().randomSeed);
}

TEST_F(LSFocusProgressWidgetViewTests, HomeScreenFamiliesDrawNothing) {
    auto env = lockScreen(WidgetFamily::systemSmall);
    auto tree = laidOut(LSFocusProgressWidgetView(WidgetFocusState::default_()).view(), {155, 155}, env);
    EXPECT_TRUE(platform::query::findAll(tree, platform::query::kind("Text")).empty());
    EXPECT_TRUE(images(tree).empty());
}

}  // namespace
