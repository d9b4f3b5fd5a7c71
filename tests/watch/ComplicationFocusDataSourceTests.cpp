#include <gtest/gtest.h>

#include "WatchTestSupport.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/complications/ComplicationFocusSession.hpp"
#include "watch/focus/FocusSession.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;
using platform::ComplicationGaugeProvider;
using platform::ComplicationTextProvider;
using Options = ComplicationFocusDataSource::TimeTextOptions;
using TimerState = ComplicationTimerState;

namespace {

class ComplicationFocusDataSourceTest : public watchtest::WatchTest {
protected:
    void SetUp() override {
        WatchTest::SetUp();
        platform::Bundle::setMain(ostrevinBundle());
        origin = clock->now();
        WatchDatabase::shared().focus().saveModuleData(
            {{"Watch.focus.tags", platform::PlistArray{work.rawValue(), read.rawValue()}}});
    }
    // A session of the type on the work tag, ticked by hand to `seconds`.
    std::shared_ptr<FocusSession> running(const FocusType& type, double seconds) {
        auto session = FocusSession::make();
        session->start("w", type);
        at(seconds);
        session->tick();
        return session;
    }
    void at(double seconds) { clock->set(origin + seconds); }
    static ComplicationFocusDataSource snapshot(platform::Date date) {
        return ComplicationFocusSession::current()->dataSource(std::nullopt, date);
    }

    platform::Date origin;
    WatchFocusTag work{"w",          "Work",      "💼", false, FocusType::pomodoro(1500, 300, 4, 900, false),
                       std::nullopt, std::nullopt};
    WatchFocusTag read{"r", "Read", std::nullopt, false, FocusType::countdown(1800), std::nullopt, std::nullopt};
};

TEST_F(ComplicationFocusDataSourceTest, PomodoroInProgressPausedAndInItsBreak) {
    auto session = running(FocusType::pomodoro(1500, 300, 4, 900, false), 600);
    const platform::Date now = clock->now();
    auto live = snapshot(now);
    EXPECT_EQ(live.timerState, TimerState::inProgress);
    EXPECT_TRUE(live.isCountingDown());
    auto text = live.timeTextProvider(Options::remainingNatural);
    EXPECT_EQ(text.textAt(now), "15:00 left");
    EXPECT_EQ(text.textAt(now + 60), "14:00 left") << "a live countdown to now + 900 s";
    auto gauge = live.gaugeProvider(UIColor::hexFF7E35());
    EXPECT_EQ(gauge.kind, ComplicationGaugeProvider::Kind::timeInterval);
    EXPECT_NEAR(gauge.fillAt(now), 0.6, 1e-6);
    EXPECT_NEAR(gauge.fillAt(now + 900), 0, 1e-6);
    EXPECT_EQ(live.tintColor(), UIColor::hexFF7E35());

    session->pause();
    auto paused = snapshot(clock->now());
    EXPECT_EQ(paused.timerState, TimerState::paused);
    EXPECT_EQ(paused.timeTextProvider().textAt(clock->now() + 120), "15:00") << "frozen";
    EXPECT_EQ(paused.timeTextProvider(Options::pausedLabel).textAt(clock->now()), "Paused · 15:00");

    session->resume();
    at(1500);
    session->tick();
    session->startBreak();
    at(1560);
    session->tick();
    auto inBreak = snapshot(clock->now());
    EXPECT_EQ(inBreak.timerState, TimerState::breakTime);
    EXPECT_EQ(inBreak.goal, 300);
    EXPECT_EQ(inBreak.timeTextProvider(Options::remainingLabel).textAt(clock->now()), "1:00") << "counts up";
    auto filling = inBreak.gaugeProvider(UIColor::hexFF7E35());
    EXPECT_NEAR(filling.fillAt(clock->now()), 0.2, 1e-6);
    EXPECT_NEAR(filling.fillAt(clock->now() + 240), 1, 1e-6);
}

TEST_F(ComplicationFocusDataSourceTest, AddTimeAndCountdownPastTheirGoals) {
    auto addTime = running(FocusType::addTime(), 150);
    auto counting = snapshot(clock->now());
    EXPECT_FLOAT_EQ(counting.progressFraction(), 0.5f);
    EXPECT_FALSE(counting.isCountingDown());
    EXPECT_EQ(counting.timeTextProvider(Options::remainingLabel).textAt(clock->now()), "2:30");
    auto gauge = counting.gaugeProvider(UIColor::hex659EF0());
    EXPECT_NEAR(gauge.fillAt(clock->now() + 30), 1, 1e-6);
    addTime->stop();
    EXPECT_FALSE(ComplicationFocusSession::current());

    clock->set(origin);
    auto countdown = running(FocusType::countdown(1500), 1600);
    auto past = snapshot(clock->now());
    EXPECT_FALSE(past.isCountingDown());
    EXPECT_EQ(past.timeTextProvider().textAt(clock->now()), "26:40");
    auto drained = past.gaugeProvider(UIColor::hexAF8FF3());
    EXPECT_EQ(drained.kind, ComplicationGaugeProvider::Kind::simple);
    EXPECT_EQ(drained.fillFraction, 0);
}

TEST_F(ComplicationFocusDataSourceTest, NotStartedSnapshots) {
    ComplicationFocusDataSource pomodoro(origin, work, std::nullopt);
    EXPECT_EQ(pomodoro.timeTextProvider(Options::showsShortBreak),
              ComplicationTextProvider::simple("25:00, 05:00", "00:25"));
    EXPECT_EQ(pomodoro.timeTextProvider(), ComplicationTextProvider::simple("25:00"));
    ComplicationFocusDataSource none(origin, std::nullopt, std::nullopt);
    EXPECT_EQ(none.goal, 60);
    EXPECT_EQ(none.timeTextProvider(), ComplicationTextProvider::simple("00:00"));
    EXPECT_EQ(none.tintColor(), UIColor::hexAF8FF3());
    // A session running on one tag shows the other tags as not started.
    auto session = running(FocusType::pomodoro(1500, 300, 4, 900, false), 10);
    auto other = ComplicationFocusSession::current()->dataSource("r", clock->now());
    EXPECT_EQ(other.timerState, TimerState::notStarted);
    EXPECT_EQ(other.goal, 1800);
    EXPECT_EQ(ComplicationFocusSession::current()->countdownDataSource(clock->now()).timerState, TimerState::notStarted)
        << "a timer of another kind";
}

// A goal of 0 (a phone tag's countdown or a break of 0) counts as reached: no 0 ÷ 0.
TEST_F(ComplicationFocusDataSourceTest, GoalOfZeroIsReached) {
    ComplicationFocusDataSource zero(TimerState::inProgress, origin, read, FocusType::countdown(0), 0, 0, std::nullopt,
                                     false);
    EXPECT_EQ(zero.progressFraction(), 1.0f);
    auto gauge = zero.gaugeProvider(UIColor::hexAF8FF3());
    EXPECT_EQ(gauge.kind, ComplicationGaugeProvider::Kind::simple);
    EXPECT_EQ(gauge.fillFraction, 0);
    ComplicationFocusDataSource breakOfZero(TimerState::breakTime, origin, work, std::nullopt, 0, 0, 300.0, true);
    EXPECT_EQ(breakOfZero.fillingGaugeProvider(UIColor::hexFF7E35()).fillFraction, 1);
}

TEST_F(ComplicationFocusDataSourceTest, DurationTexts) {
    struct Case {
        double seconds;
        std::optional<double> secondary;
        const char* text;
        std::optional<std::string> shortText;
    };
    const Case cases[] = {
        {59.9, std::nullopt, "00:59", std::nullopt}, {1500, std::nullopt, "25:00", std::nullopt},
        {3600, std::nullopt, "1:00:00", "01:00"},    {5430, std::nullopt, "1:30:30", "01:30"},
        {1500, 300.0, "25:00, 05:00", "00:25"},      {3660, 3605.0, "1:01:00, 1:00:05", "01:01"},
    };
    for (const auto& c : cases) {
        auto provider = durationTextProvider(c.seconds, c.secondary);
        EXPECT_EQ(provider.text, c.text);
        EXPECT_EQ(provider.shortText, c.shortText);
    }
    EXPECT_EQ(clockText(0, 5, 7), "05:07");
    EXPECT_EQ(clockText(2, 5, 7), "2:05:07");
}

}  // namespace
