#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "support/TestSupport.hpp"

using platform::Date;
using platform::RunLoop;
using platform::Timer;

namespace {

class RunLoopTests : public testsupport::PlatformTest {
protected:
    RunLoop& loop = RunLoop::main();  // made on the test's thread, which becomes the main thread
};

TEST_F(RunLoopTests, TimersFireInDueOrderAtTheirFireDates) {
    Date start = Date::now();
    std::vector<std::pair<std::string, double>> fired;  // name, seconds after start
    auto record = [&](std::string name) {
        return [&fired, start, name](Timer&) { fired.emplace_back(name, Date::now() - start); };
    };
    // The returned timers are dropped: the loop keeps one-shot timers until they fire.
    (void)Timer::scheduledTimer(3, false, record("c"));
    (void)Timer::scheduledTimer(1, false, record("a"));
    (void)Timer::scheduledTimer(2, false, record("b first"));
    (void)Timer::scheduledTimer(2, false, record("b second"));
    (void)Timer::scheduledTimer(9, false, record("after the window"));

    loop.runUntilIdle();
    EXPECT_TRUE(fired.empty());

    loop.runFor(5);
    std::vector<std::pair<std::string, double>> expected{{"a", 1}, {"b first", 2}, {"b second", 2}, {"c", 3}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(Date::now(), start + 5);
}

TEST_F(RunLoopTests, RepeatingTimerRearmsCollapsesMissedFiresAndStopsWhenInvalidated) {
    Date start = Date::now();
    std::vector<double> fired;
    auto timer = Timer::scheduledTimer(1, true, [&](Timer&) { fired.push_back(Date::now() - start); });
    EXPECT_EQ(timer->interval(), 1);

    loop.runFor(3.5);
    EXPECT_EQ(fired, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(timer->fireDate(), start + 4);

    // Ten missed fires become one; the series keeps its phase.
    clock->advance(10);
    loop.runUntilIdle();
    EXPECT_EQ(fired, (std::vector<double>{1, 2, 3, 13.5}));
    EXPECT_EQ(timer->fireDate(), start + 14);

    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    loop.runFor(10);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(RunLoopTests, TimerInvalidatedByItsOwnBlockIsReleasedByTheLoop) {
    int count = 0;
    std::weak_ptr<Timer> weak = Timer::scheduledTimer(1, true, [&](Timer& timer) {
        if (++count == 2) timer.invalidate();
    });
    EXPECT_FALSE(weak.expired());
    loop.runFor(10);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(weak.expired());
}

TEST_F(RunLoopTests, RestartedOneShotTimerFiresOnceAfterTheLastRequest) {
    std::shared_ptr<Timer> debounce;
    std::vector<Date> fired;
    auto request = [&] {
        if (debounce) debounce->invalidate();
        debounce = Timer::scheduledTimer(0.1, false, [&](Timer&) { fired.push_back(Date::now()); });
    };

    request();
    loop.runFor(0.05);
    request();
    loop.runFor(0.05);
    request();
    Date lastRequest = Date::now();
    loop.runFor(1);

    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired.front(), lastRequest + 0.1);
    EXPECT_FALSE(debounce->isValid());
}

TEST_F(RunLoopTests, RunForEndsAtStartPlusSecondsAndRunsWorkScheduledInsideTheWindow) {
    Date start = Date::now();
    std::vector<std::string> events;
    (void)Timer::scheduledTimer(1, false, [&](Timer&) {
        events.push_back("timer at 1");
        loop.perform([&] { events.push_back("block queued by it"); });
        (void)Timer::scheduledTimer(1.5, false, [&](Timer&) { events.push_back("timer at the window's end"); });
        (void)Timer::scheduledTimer(2, false, [&](Timer&) { events.push_back("timer at 3"); });
    });

    loop.runFor(2.5);
    EXPECT_EQ(events, (std::vector<std::string>{"timer at 1", "block queued by it", "timer at the window's end"}));
    EXPECT_EQ(Date::now(), start + 2.5);

    loop.runFor(0.5);
    EXPECT_EQ(events.back(), "timer at 3");
    EXPECT_EQ(Date::now(), start + 3);
}

TEST_F(RunLoopTests, PerformedBlocksRunInOrderOnlyWhenPumped) {
    std::vector<int> order;
    loop.perform([&] {
        order.push_back(1);
        loop.perform([&] { order.push_back(4); });
    });
    loop.perform([&] { order.push_back(2); });
    loop.perform([&] { order.push_back(3); });
    EXPECT_TRUE(order.empty());

    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RunLoopTests, WorkThatKeepsQueueingItselfIsStopped) {
    std::function<void()> again = [&] { loop.perform(again); };
    loop.perform(again);
    EXPECT_THROW(loop.runUntilIdle(), std::logic_error);
}

TEST_F(RunLoopTests, OnlyTheMainThreadPumps) {
    EXPECT_TRUE(RunLoop::isMainThread());
    bool seenAsMain = true;
    bool pumpRefused = false;
    bool claimRefused = false;
    std::thread other([&] {
        seenAsMain = RunLoop::isMainThread();
        try {
            loop.runUntilIdle();
        } catch (const std::logic_error&) {
            pumpRefused = true;
        }
        try {
            RunLoop::markMainThread();
        } catch (const std::logic_error&) {
            claimRefused = true;
        }
    });
    other.join();
    EXPECT_FALSE(seenAsMain);
    EXPECT_TRUE(pumpRefused);
    EXPECT_TRUE(claimRefused);
    EXPECT_NO_THROW(RunLoop::markMainThread());
}

TEST_F(RunLoopTests, RunUntilRunsBlocksFromOtherThreadsAndLeavesVirtualTimeAlone) {
    Date start = Date::now();
    int consumed = 0;
    std::thread producer([&] {
        for (int i = 0; i < 50; ++i) loop.perform([&] { ++consumed; });
    });
    EXPECT_TRUE(loop.runUntil([&] { return consumed == 50; }, 30));
    producer.join();

    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.02));
    EXPECT_EQ(Date::now(), start);
}

TEST_F(RunLoopTests, RealClockRunForWaitsForTimersAndTheDeadline) {
    platform::Clock::useReal();
    Date start = Date::now();
    std::optional<Date> firedAt;
    (void)Timer::scheduledTimer(0.02, false, [&](Timer&) { firedAt = Date::now(); });

    loop.runFor(0.05);
    ASSERT_TRUE(firedAt.has_value());
    EXPECT_GE(*firedAt, start + 0.02);
    EXPECT_GE(Date::now(), start + 0.05);
}

TEST_F(RunLoopTests, RunReturnsAfterStop) {
    bool ran = false;
    std::thread other([&] {
        loop.perform([&] { ran = true; });
        loop.perform([&] { loop.stop(); });
    });
    loop.run();
    other.join();
    EXPECT_TRUE(ran);

    // A stop asked for before run() starts is not lost.
    loop.stop();
    loop.run();
}

}  // namespace
