#include <any>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "support/TestSupport.hpp"

using platform::DispatchQueue;
using platform::Notification;
using platform::NotificationCenter;
using platform::ObservationToken;
using platform::RunLoop;

namespace {

class NotificationCenterTests : public testsupport::PlatformTest {
protected:
    RunLoop& loop = RunLoop::main();  // made on the test's thread, which becomes the main thread
};

TEST_F(NotificationCenterTests, DeliversToObserversOfTheNameInRegistrationOrder) {
    auto& center = NotificationCenter::defaultCenter();
    std::vector<std::string> calls;
    int sender = 0;
    auto first = center.addObserver("SettingsChanged", nullptr, [&](const Notification& notification) {
        EXPECT_EQ(notification.object, &sender);
        calls.push_back("first:" + std::any_cast<std::string>(notification.userInfo.at("key")));
    });
    auto unrelated = center.addObserver("Other", nullptr, [&](const Notification&) { calls.push_back("other"); });
    auto second =
        center.addObserver("SettingsChanged", nullptr, [&](const Notification&) { calls.push_back("second"); });

    center.post("SettingsChanged", &sender, {{"key", std::string("focusMode")}});
    EXPECT_EQ(calls, (std::vector<std::string>{"first:focusMode", "second"}));
}

TEST_F(NotificationCenterTests, ObserversWithAQueueAreCalledAsynchronouslyThere) {
    NotificationCenter center;
    auto queue = DispatchQueue::make("app.dorvane.test.observer");
    std::vector<std::string> calls;
    std::thread::id queueObserverThread;
    int queueObserverCalls = 0;
    auto onMain =
        center.addObserver("Tick", DispatchQueue::main(), [&](const Notification&) { calls.push_back("main"); });
    auto onPoster = center.addObserver("Tick", nullptr, [&](const Notification&) { calls.push_back("poster"); });
    auto onQueue = center.addObserver("Tick", queue, [&](const Notification&) {
        queueObserverThread = std::this_thread::get_id();
        ++queueObserverCalls;
    });

    center.post("Tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"poster"}));
    loop.runUntilIdle();
    EXPECT_EQ(calls, (std::vector<std::string>{"poster", "main"}));
    queue->sync([] {});
    EXPECT_EQ(queueObserverCalls, 1);
    EXPECT_NE(queueObserverThread, std::this_thread::get_id());
}

TEST_F(NotificationCenterTests, ReleasedTokenEndsTheObservation) {
    NotificationCenter center;
    int calls = 0;
    auto token = center.addObserver("Tick", nullptr, [&](const Notification&) { ++calls; });
    center.post("Tick");
    token.reset();
    center.post("Tick");
    EXPECT_EQ(calls, 1);

    // A delivery still queued when the token goes is dropped.
    auto queued = center.addObserver("Tick", DispatchQueue::main(), [&](const Notification&) { ++calls; });
    center.post("Tick");
    queued.reset();
    loop.runUntilIdle();
    EXPECT_EQ(calls, 1);
}

TEST_F(NotificationCenterTests, TokensReleasedDuringDeliveryStopTheRestOfIt) {
    NotificationCenter center;
    std::vector<std::string> calls;
    std::unique_ptr<ObservationToken> first;
    std::unique_ptr<ObservationToken> second;
    first = center.addObserver("Tick", nullptr, [&](const Notification&) {
        calls.push_back("first");
        second.reset();
        first.reset();  // its own token, from inside its own block
    });
    second = center.addObserver("Tick", nullptr, [&](const Notification&) { calls.push_back("second"); });
    auto third = center.addObserver("Tick", nullptr, [&](const Notification&) { calls.push_back("third"); });

    center.post("Tick");
    center.post("Tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
}

TEST_F(NotificationCenterTests, TokensMayOutliveTheirCenter) {
    int calls = 0;
    std::unique_ptr<ObservationToken> token;
    {
        NotificationCenter center;
        token = center.addObserver("Tick", DispatchQueue::main(), [&](const Notification&) { ++calls; });
        center.post("Tick");
    }
    loop.runUntilIdle();  // the delivery queued before the center went still arrives
    EXPECT_EQ(calls, 1);
    token.reset();
}

TEST_F(NotificationCenterTests, PostsAndObservationChangesFromManyThreads) {
    NotificationCenter center;
    std::atomic<int> delivered{0};
    auto counting = center.addObserver("Ping", nullptr, [&](const Notification&) { ++delivered; });
    std::vector<std::thread> threads;
    for (int poster = 0; poster < 4; ++poster) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) center.post("Ping");
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            auto passing = center.addObserver("Ping", nullptr, [](const Notification&) {});
        }
    });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(delivered.load(), 800);
}

}  // namespace
