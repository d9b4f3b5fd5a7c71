#include <gtest/gtest.h>

#include <cmath>

#include "WatchTestSupport.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/healthkit/WorkoutSession.hpp"
#include "platform/notifications/UserNotificationCenter.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "platform/watch/WatchApplication.hpp"
#include "platform/watch/WatchDevice.hpp"
#include "watch/complications/ComplicationFocusSession.hpp"
#include "watch/focus/FocusContext.hpp"
#include "watch/focus/FocusSession.hpp"
#include "watch/focus/FocusTagListViewModel.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;
using platform::HapticType;
using platform::PlistArray;
using State = FocusSession::State;

namespace {

class FocusSessionTest : public watchtest::WatchTest {
protected:
    void SetUp() override {
        WatchTest::SetUp();
        origin = clock->now();
        platform::WatchDevice::current().reset();
        platform::WatchDevice::current().setName("Wrist");
        platform::UNUserNotificationCenter::current().reset();
        auto& server = platform::ComplicationServer::sharedInstance();
        server.setActiveComplications(std::vector<platform::Complication>{{"startFocus", "graphicCircular", {}},
                                                                          {"startFocusForTagw", "modularSmall", {}},
                                                                          {"other", "utilitarianSmall", {}}});
        db().focus().saveModuleData({{"Watch.focus.tags", PlistArray{work.rawValue(), defaultTag.rawValue()}}});
        server.clearReloads();
        session->sessionDidEnd = [this](const std::optional<WatchFocus>& record) { ended.push_back(record); };
    }
    // Focus complication reloads so far (each reloads the two focus complications).
    std::size_t reloads() const {
        auto all = platform::ComplicationServer::sharedInstance().reloads();
        for (const auto& reload : all) EXPECT_NE(reload.identifier, "other");
        return all.size() / 2;
    }
    std::vector<HapticType> haptics() const { return platform::WatchDevice::current().playedHaptics(); }
    // Moves the clock to `seconds` after the start and ticks by hand.
    void tickAt(double seconds) {
        clock->set(origin + seconds);
        session->tick();
    }
    void stopAt(double seconds) {
        clock->set(origin + seconds);
        session->stop();
    }
    std::vector<WatchFocus> queued() { return db().focus().focusesWatingForSync.wrappedValue(); }

    // The store of this case, made after the fixture's process reset.
    static WatchDatabase& db() { return WatchDatabase::shared(); }
    WatchFocusTag work{"w", "Work", "💼", false, FocusType::countdown(1500), std::nullopt, std::nullopt};
    WatchFocusTag defaultTag{"default", "None", std::nullopt, true, FocusType::addTime(), std::nullopt, std::nullopt};
    std::shared_ptr<FocusSession> session = FocusSession::make();
    std::vector<std::optional<WatchFocus>> ended;
    platform::Date origin;
};

TEST_F(FocusSessionTest, SaveRules) {
    struct Case {
        const char* name;
        FocusType type;
        double stoppedAt;
        bool kept;
        double goal;
        bool failure;
    };
    const Case cases[] = {
        {"30.0 s is not kept", FocusType::addTime(), 30.0, false, 0, false},
        {"30.5 s is kept", FocusType::addTime(), 30.5, true, 300, true},
        {"add-time at 4 min", FocusType::addTime(), 240, true, 300, true},
        {"add-time at 5 min", FocusType::addTime(), 300, true, 300, false},
        {"countdown past its goal", FocusType::countdown(1500), 1600, true, 1500, false},
        {"pomodoro 10 min into session 1", FocusType::pomodoro(1500, 300, 4, 900, true), 600, true, 1500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::WatchDevice::current().reset();
        platform::WatchDevice::current().setName("Wrist");
        clock->set(origin);
        ended.clear();
        session = FocusSession::make();
        session->sessionDidEnd = [this](const std::optional<WatchFocus>& record) { ended.push_back(record); };
        const std::size_t before = queued().size();
        session->start("w", c.type);
        tickAt(c.stoppedAt);
        stopAt(c.stoppedAt + 0.7);  // time after the last tick is not counted
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].has_value(), c.kept);
        EXPECT_EQ(queued().size(), before + (c.kept ? 1 : 0));
        EXPECT_EQ(haptics().back() == HapticType::failure, c.failure);
        if (!c.kept) continue;
        const WatchFocus& record = *ended[0];
        EXPECT_EQ(queued().back(), record);
        EXPECT_EQ(record.tagID, "w");
        EXPECT_EQ(record.progress, c.stoppedAt);
        EXPECT_EQ(record.goal, c.goal);
        EXPECT_EQ(record.focusType(), c.type.abstractType());
        EXPECT_EQ(record.start, origin);
        EXPECT_EQ(record.end, origin + c.stoppedAt + 0.7);
        EXPECT_EQ(record.deviceName, "Wrist");
        EXPECT_TRUE(record.id && record.id->size() == 36);
    }
}

TEST_F(FocusSessionTest, StopBeforeStartAndTwice) {
    session->stop();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_FALSE(ended[0]);
    EXPECT_TRUE(haptics().empty());

    auto second = FocusSession::make();
    int calls = 0;
    second->sessionDidEnd = [&](const std::optional<WatchFocus>&) { ++calls; };
    second->start("w", FocusType::addTime());
    clock->set(origin + 100);
    second->tick();
    second->stop();
    second->stop();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(queued().size(), 1u);
    EXPECT_EQ(second->state(), State::ended);
    EXPECT_EQ(second->workoutSession()->state(), platform::WorkoutSessionState::ended);
}

TEST_F(FocusSessionTest, TicksOnTheRunLoopWithTheKeepAlive) {
    session->start("w", FocusType::countdown(1500));
    EXPECT_TRUE(session->sessionDidStart());
    EXPECT_EQ(platform::WorkoutSession::keepAliveCount(), 1u);
    EXPECT_EQ(session->workoutSession()->state(), platform::WorkoutSessionState::stopped);
    ASSERT_TRUE(ComplicationFocusSession::current());
    EXPECT_EQ(ComplicationFocusSession::current()->tag, work);
    platform::RunLoop::main().runFor(40);
    EXPECT_EQ(session->displayDuration(), 1460);
    EXPECT_EQ(session->intervalTimerDuration(), 41) << "ticks at 0, 1, …, 40";
    session->stop();
    EXPECT_EQ(platform::WorkoutSession::keepAliveCount(), 0u);
    EXPECT_FALSE(ComplicationFocusSession::current());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]->progress, 40);
    platform::RunLoop::main().runFor(10);
    EXPECT_EQ(session->intervalTimerDuration(), 41) << "no ticks after stop";
}

// A keep-alive that cannot be made no longer freezes the session: it counts and is saved.
TEST_F(FocusSessionTest, RunsWithoutTheKeepAliveWhenItCannotBeMade) {
    platform::WorkoutSession::failNextCreation();
    session->start("w", FocusType::addTime());
    EXPECT_FALSE(session->workoutSession());
    EXPECT_TRUE(session->isTicking());
    EXPECT_TRUE(ComplicationFocusSession::current());
    platform::RunLoop::main().runFor(60);
    EXPECT_EQ(session->displayDuration(), 60);
    session->stop();
    ASSERT_EQ(ended.size(), 1u);
    ASSERT_TRUE(ended[0]);
    EXPECT_EQ(ended[0]->progress, 60);
}

TEST_F(FocusSessionTest, WorkoutFailureStopsOnTheMainThread) {
    session->start("w", FocusType::addTime());
    platform::RunLoop::main().runFor(45);
    session->workoutSession()->failForTesting("the sensor went away");
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !ended.empty(); }, 10));
    EXPECT_EQ(session->state(), State::ended);
    ASSERT_TRUE(ended[0]);
    EXPECT_EQ(ended[0]->progress, 45);
}

TEST_F(FocusSessionTest, AutomaticPomodoroToSessionEight) {
    auto& center = platform::UNUserNotificationCenter::current();
    session->start("w", FocusType::pomodoro(1500, 300, 4, 900, true));
    auto* timer = dynamic_cast<PomodoroTimer*>(session->timer());
    ASSERT_TRUE(timer);
    platform::RunLoop::main().runFor(1800 + 750);  // session 2 half done
    EXPECT_EQ(timer->currentSession(), 2);
    EXPECT_DOUBLE_EQ(session->pomodoroDisplayProgress(), 0.375);
    // Sessions 1-3 and 5-7 are followed by 5 min, 4 and 8 by 15 min.
    platform::RunLoop::main().runFor(15600 - 2550 + 1);
    EXPECT_EQ(timer->currentSession(), 9);
    std::vector<std::string> bodies;
    for (const auto& shown : center.presentations()) bodies.push_back(shown.notification.request.content.body);
    std::vector<std::string> expected;
    for (int n = 1; n <= 8; ++n) {
        const std::string pause = n % 4 == 0 ? "15m" : "5m";
        expected.push_back("You focused for 25m. Enjoy a " + pause + " break.");
        expected.push_back("Your " + pause + " break is over. Time to focus again.");
    }
    EXPECT_EQ(bodies, expected);
    EXPECT_EQ(center.presentations()[0].notification.request.identifier,
              "app.dorvane.WatchNotification.focusPomodoroSessionFinished");
    EXPECT_EQ(center.presentations()[1].notification.request.identifier,
              "app.dorvane.WatchNotification.focusBreakFinished");
    std::vector<HapticType> expectedHaptics{HapticType::start};
    for (int n = 1; n <= 8; ++n) {
        expectedHaptics.push_back(HapticType::success);
        expectedHaptics.push_back(HapticType::start);
    }
    EXPECT_EQ(haptics(), expectedHaptics);
    session->stop();
    EXPECT_EQ(ended[0]->progress, 8 * 1500 + 1);
}

TEST_F(FocusSessionTest, ManualPomodoroBreaksAndCreditedTime) {
    session->start("w", FocusType::pomodoro(1500, 300, 4, 900, false));
    auto* timer = dynamic_cast<PomodoroTimer*>(session->timer());
    ASSERT_TRUE(timer);
    double at = 0;
    for (int n = 1; n <= 3; ++n) {
        at += 1510;
        tickAt(at);
        EXPECT_TRUE(session->isWaitingForBreak());
        EXPECT_EQ(session->displayDuration(), 1510) << "the display passes the goal";
        const std::size_t before = reloads();
        session->startBreak();
        EXPECT_TRUE(session->isBreak());
        EXPECT_EQ(reloads(), before + 1);
        EXPECT_EQ(timer->breakGoal(), 300);
        if (n < 3) {
            at += 400;
            tickAt(at);  // the break runs on until skipped
            EXPECT_TRUE(session->isBreak());
            session->skipBreak();
            EXPECT_FALSE(session->isBreak());
        }
    }
    tickAt(at + 100);
    session->stop();
    ASSERT_TRUE(ended[0]);
    EXPECT_EQ(ended[0]->progress, 3 * 1500);
    EXPECT_EQ(ended[0]->goal, 1500);
}

TEST_F(FocusSessionTest, BreakButtonsDoNothingOutsideAPomodoro) {
    session->start("w", FocusType::countdown(600));
    session->startBreak();
    session->skipBreak();
    EXPECT_FALSE(session->isBreak());
    EXPECT_EQ(session->state(), State::timing);
}

TEST_F(FocusSessionTest, ComplicationReloads) {
    // Count-up: the start (state change, whole minute, the start itself), then whole minutes.
    session->start("w", FocusType::addTime());
    EXPECT_EQ(reloads(), 3u);
    tickAt(0);
    EXPECT_EQ(reloads(), 4u);
    for (int second = 1; second < 60; ++second) tickAt(second);
    EXPECT_EQ(reloads(), 4u);
    tickAt(60);
    EXPECT_EQ(reloads(), 5u);
    tickAt(120);
    session->pause();  // state change and a whole minute
    EXPECT_EQ(reloads(), 8u);
    for (int second = 121; second <= 125; ++second) tickAt(second);
    EXPECT_EQ(reloads(), 13u) << "paused on a whole minute reloads every tick";
    session->resume();
    EXPECT_EQ(reloads(), 15u);

    // Countdown: its goal once, and every 1800 ticks in any state.
    auto countdown = FocusSession::make();
    clock->set(origin);
    countdown->start("w", FocusType::countdown(100));
    platform::ComplicationServer::sharedInstance().clearReloads();
    for (int second = 1; second <= 101; ++second) {
        clock->set(origin + second);
        countdown->tick();
    }
    EXPECT_EQ(reloads(), 1u);
    countdown->pause();
    EXPECT_EQ(reloads(), 2u);
    for (int tick = 102; tick < 1800; ++tick) countdown->tick();
    EXPECT_EQ(reloads(), 2u);
    countdown->tick();  // the 1800th
    EXPECT_EQ(reloads(), 3u);
    EXPECT_EQ(countdown->intervalTimerDuration(), 0);
}

TEST_F(FocusSessionTest, FocusContextResetAndCustomTags) {
    FocusContext context;
    EXPECT_TRUE(context.dismissFocusNavigation());
    context.tag = work;
    context.focusType = FocusType::pomodoro(1500, 300, 4, 900, true);
    context.isFocusing = true;
    FocusType::defaultType() = FocusType::countdown(900);
    context.reset();
    EXPECT_EQ(context.tag, WatchFocusTag::noTag());
    EXPECT_EQ(context.focusType, FocusType::countdown(900));
    EXPECT_FALSE(context.isFocusing);

    FocusTagListViewModel model;
    EXPECT_EQ(model.tags, (std::vector<WatchFocusTag>{work, defaultTag}));
    EXPECT_EQ(model.customTags(), std::vector<WatchFocusTag>{work});
    model.presentTimerPickerWithTagID = "w";
    db().focus().saveModuleData({{"Watch.focus.tags", PlistArray{defaultTag.rawValue()}}});
    EXPECT_EQ(model.tags, std::vector<WatchFocusTag>{defaultTag});
    EXPECT_TRUE(model.customTags().empty()) << "a default tag never shows, even alone";
    EXPECT_EQ(model.presentTimerPickerWithTagID, "w");
}

}  // namespace

namespace {

// In the background only the keep-alive lets the session tick.
TEST_F(FocusSessionTest, BackgroundHoldsTheRunLoopUnlessTheWorkoutKeepsItAlive) {
    auto& application = platform::WatchApplication::shared();
    session->start("w", FocusType::addTime());
    application.setApplicationState(platform::WatchApplication::State::background);
    EXPECT_FALSE(application.isRunLoopHeld());
    application.run(100);
    EXPECT_EQ(session->displayDuration(), 100);
    const double ticks = session->intervalTimerDuration();
    session->workoutSession()->end();  // the keep-alive goes away
    EXPECT_TRUE(application.isRunLoopHeld());
    application.run(100);
    EXPECT_EQ(session->displayDuration(), 100);
    EXPECT_EQ(session->intervalTimerDuration(), ticks) << "no tick while held";
    application.setApplicationState(platform::WatchApplication::State::active);
    application.run(0.5);
    EXPECT_EQ(session->displayDuration(), 200) << "the missed ticks collapse into one that catches up";
    EXPECT_EQ(session->intervalTimerDuration(), ticks + 1);
}

}  // namespace
