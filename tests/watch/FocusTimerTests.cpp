#include <gtest/gtest.h>

#include "WatchTestSupport.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/notifications/UserNotificationCenter.hpp"
#include "platform/watch/WatchDevice.hpp"
#include "watch/focus/AddTimeTimer.hpp"
#include "watch/focus/CountdownTimer.hpp"
#include "watch/focus/PomodoroTimer.hpp"
#include "watch/focus/WatchNotificationCenter.hpp"

using namespace dorvane;
using platform::HapticType;
using FocusNotification = WatchNotificationCenter::FocusNotification;

namespace {

class FocusTimerTest : public watchtest::WatchTest {
protected:
    void SetUp() override {
        WatchTest::SetUp();
        origin = clock->now();
        platform::WatchDevice::current().reset();
        platform::UNUserNotificationCenter::current().reset();
    }
    // Moves the clock to `seconds` after the start and ticks.
    template <typename Timer>
    void tickAt(Timer& timer, double seconds) {
        clock->set(origin + seconds);
        timer.tick();
    }
    std::vector<HapticType> haptics() const { return platform::WatchDevice::current().playedHaptics(); }
    std::vector<platform::UNNotificationRequest> pending() const {
        return platform::UNUserNotificationCenter::current().pendingNotificationRequests();
    }
    platform::Date origin;
};

TEST_F(FocusTimerTest, CountdownSignalsItsGoalOnceAcrossAPause) {
    CountdownTimer timer(FocusType::countdown(1500), 1500);
    int achieved = 0;
    timer.onGoalAchieved = [&] { ++achieved; };
    EXPECT_EQ(timer.displayDuration(), 1500);
    timer.start();
    tickAt(timer, 1499.5);
    EXPECT_EQ(timer.displayDuration(), 0.5);
    timer.pause();
    tickAt(timer, 1600);  // paused: nothing counts
    EXPECT_EQ(timer.progress(), 1499.5);
    EXPECT_EQ(achieved, 0);
    timer.resume();
    tickAt(timer, 1600.8);  // 1500.3 counted
    EXPECT_NEAR(timer.displayDuration(), 1500.3, 1e-6);
    tickAt(timer, 1700);
    tickAt(timer, 3000);
    EXPECT_EQ(achieved, 1);
    EXPECT_EQ(haptics(),
              (std::vector<HapticType>{HapticType::start, HapticType::stop, HapticType::start, HapticType::success}));
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_EQ(pending()[0].identifier, "app.dorvane.WatchNotification.focusCountdownFinished");
    EXPECT_EQ(pending()[0].content.body, "You reached your 25m focus goal.");
    timer.stop();
    EXPECT_NEAR(timer.progress(), 2899.5, 1e-6);
}

TEST_F(FocusTimerTest, CountdownOfGoalZeroNeverSignals) {
    CountdownTimer timer(FocusType::countdown(0), 0);
    int achieved = 0;
    timer.onGoalAchieved = [&] { ++achieved; };
    EXPECT_EQ(timer.displayDuration(), 0);
    timer.start();
    for (int second = 0; second <= 5; ++second) tickAt(timer, second);
    EXPECT_EQ(achieved, 0);
    EXPECT_EQ(timer.displayDuration(), 5);
    EXPECT_TRUE(pending().empty());
}

TEST_F(FocusTimerTest, AddTimeCountsUpAndMarksEveryHalfHour) {
    AddTimeTimer timer(FocusType::addTime());
    timer.start();
    tickAt(timer, 0);
    tickAt(timer, 1799);
    tickAt(timer, 1800.4);
    tickAt(timer, 1801);
    timer.pause();
    tickAt(timer, 1900);
    EXPECT_EQ(timer.progress(), 1801);  // the pause keeps the last tick's value
    EXPECT_EQ(haptics(), (std::vector<HapticType>{HapticType::start, HapticType::directionUp, HapticType::directionUp,
                                                  HapticType::stop}));
}

TEST_F(FocusTimerTest, ManualPomodoroWaitsPastItsGoal) {
    PomodoroTimer timer(FocusType::pomodoro(1500, 300, 4, 900, false), 1500, 300, 900, 4, false);
    timer.start();
    tickAt(timer, 1499);
    EXPECT_EQ(timer.displayDuration(), 1);
    tickAt(timer, 1500.4);
    tickAt(timer, 1501.4);
    EXPECT_TRUE(timer.isWaitingForBreak());
    EXPECT_NEAR(timer.displayDuration(), 1501.4, 1e-6);
    EXPECT_EQ(haptics(), (std::vector<HapticType>{HapticType::start, HapticType::success}));
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_EQ(pending()[0].identifier, "app.dorvane.WatchNotification.focusPomodoroSessionFinished");
    EXPECT_EQ(pending()[0].content.body, "You focused for 25m. Start your 5m break when you are ready.");
    // Time past the goal is dropped when the break starts: the goal is credited.
    timer.startBreak(timer.nextBreak());
    EXPECT_EQ(timer.progress(), 1500);
    EXPECT_TRUE(timer.isWaitingForBreak()) << "cleared by the next running tick";
    tickAt(timer, 1801.4);
    EXPECT_FALSE(timer.isWaitingForBreak());
    EXPECT_NEAR(timer.displayDuration(), 300, 1e-6);
    EXPECT_EQ(haptics().back(), HapticType::notification);
    tickAt(timer, 1900);  // the break runs on
    EXPECT_TRUE(timer.isBreak());
    ASSERT_EQ(pending().size(), 2u);
    for (const auto& request : pending()) {
        if (request.identifier == WatchNotificationCenter::identifier(FocusNotification::Kind::breakFinished)) {
            EXPECT_EQ(request.content.body, "Your 5m break is over. Time to focus again.");
        }
    }
}

TEST_F(FocusTimerTest, PomodoroOfNoSessionsRunsAsOne) {
    PomodoroTimer timer(FocusType::pomodoro(60, 10, 0, 30, true), 60, 10, 30, 0, true);
    EXPECT_EQ(timer.sessions(), 1);
    timer.start();
    tickAt(timer, 60);
    EXPECT_EQ(timer.breakGoal(), 30) << "every session is the last of its cycle";
    EXPECT_EQ(timer.pomodoroDisplayProgress(), 1);
}

TEST_F(FocusTimerTest, GoalOfZeroCountsAsReached) {
    PomodoroTimer timer(FocusType::pomodoro(0, 0, 4, 0, false), 0, 0, 4, 4, false);
    EXPECT_EQ(timer.pomodoroDisplayProgress(), 0.25);
}

TEST_F(FocusTimerTest, AutomaticBreakOfZeroEndsAtItsFirstTick) {
    PomodoroTimer timer(FocusType::pomodoro(60, 0, 2, 0, true), 60, 0, 0, 2, true);
    timer.start();
    tickAt(timer, 60);
    EXPECT_TRUE(timer.isBreak());
    tickAt(timer, 61);
    EXPECT_FALSE(timer.isBreak());
    EXPECT_EQ(timer.currentSession(), 2);
}

TEST_F(FocusTimerTest, NotificationTexts) {
    struct Case {
        FocusNotification notification;
        const char* identifierSuffix;
        const char* title;
        const char* body;
    };
    const Case cases[] = {
        {FocusNotification::countdownFinished(1500), "focusCountdownFinished", "Focus Finished",
         "You reached your 25m focus goal."},
        {FocusNotification::countdownFinished(3600), "focusCountdownFinished", "Focus Finished",
         "You reached your 1h focus goal."},
        {FocusNotification::pomodoroSessionFinished(1500, 900, true), "focusPomodoroSessionFinished", "Focus Finished",
         "You focused for 25m. Enjoy a 15m break."},
        {FocusNotification::breakFinished(90), "focusBreakFinished", "Break Finished",
         "Your 1m break is over. Time to focus again."},
    };
    for (const auto& c : cases) {
        auto content = WatchNotificationCenter::makeContent(c.notification);
        EXPECT_EQ(WatchNotificationCenter::identifier(c.notification.kind),
                  std::string("app.dorvane.WatchNotification.") + c.identifierSuffix);
        EXPECT_EQ(content.title, c.title);
        EXPECT_EQ(content.body, c.body);
        EXPECT_TRUE(content.categoryIdentifier.empty());
        EXPECT_FALSE(content.sound);
    }
}

TEST_F(FocusTimerTest, NotificationsShowInFrontAndRefusedOnesAreDropped) {
    auto& center = platform::UNUserNotificationCenter::current();
    center.setDelegate(&WatchNotificationCenter::shared());
    WatchNotificationCenter::shared().post(FocusNotification::countdownFinished(1500));
    platform::RunLoop::main().runFor(1);
    ASSERT_EQ(center.presentations().size(), 1u);
    EXPECT_EQ(center.presentations()[0].options->rawValue, 27u);
    center.setAuthorizationStatus(platform::UNAuthorizationStatus::denied);
    WatchNotificationCenter::shared().post(FocusNotification::countdownFinished(1500));
    platform::RunLoop::main().runFor(1);
    EXPECT_EQ(center.presentations().size(), 1u);
    EXPECT_EQ(center.refusedCount(), 1u);
    center.setDelegate(nullptr);
}

}  // namespace
