#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Promise.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "support/TestSupport.hpp"

using platform::DispatchQueue;
using platform::Promise;
using platform::Resolver;
using platform::RunLoop;

namespace {

std::string messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "?";
    }
}

class PromiseTests : public testsupport::PlatformTest {
protected:
    RunLoop& loop = RunLoop::main();  // made on the test's thread, which becomes the main thread
};

TEST_F(PromiseTests, ThenMapsValuesInStepsThatRunWhenTheMainLoopIsPumped) {
    std::optional<std::string> result;
    bool onMain = false;
    auto chain = Promise<int>::value(2)
                     .then([](int value) { return value * 10; })
                     .then([](int value) { return std::to_string(value); })
                     .done([&](const std::string& text) {
                         result = text;
                         onMain = RunLoop::isMainThread();
                     });
    // Steps are asynchronous even on a promise that is already fulfilled.
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(chain.isPending());

    loop.runUntilIdle();
    EXPECT_EQ(result, "20");
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(chain.isFulfilled());
}

TEST_F(PromiseTests, StepReturningAPromiseIsFollowed) {
    auto [inner, resolveInner] = Promise<std::string>::pending();
    auto chained = Promise<int>::value(1).then([inner = inner](int) { return inner; });
    loop.runUntilIdle();
    EXPECT_TRUE(chained.isPending());

    resolveInner.fulfill("later");
    loop.runUntilIdle();
    EXPECT_EQ(chained.fulfilledValue(), "later");
}

TEST_F(PromiseTests, FailureSkipsLaterStepsAndReachesCatchError) {
    struct Case {
        const char* name;
        std::function<Promise<int>()> failing;
        std::string message;
    };
    std::vector<Case> cases{
        {"rejected promise", [] { return Promise<int>::error(std::runtime_error("source")); }, "source"},
        {"exception in then",
         [] { return Promise<int>::value(1).then([](int) -> int { throw std::runtime_error("step"); }); }, "step"},
        {"rejected nested promise",
         [] {
             return Promise<int>::value(1).then([](int) { return Promise<int>::error(std::runtime_error("nested")); });
         },
         "nested"},
        {"exception in the body", [] { return Promise<int>([](Resolver<int>) { throw std::runtime_error("body"); }); },
         "body"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int stepsRun = 0;
        std::string caught;
        auto handled = c.failing()
                           .then([&](int value) {
                               ++stepsRun;
                               return value;
                           })
                           .done([&](int) { ++stepsRun; })
                           .catchError([&](std::exception_ptr error) { caught = messageOf(error); });
        loop.runUntilIdle();
        EXPECT_EQ(stepsRun, 0);
        EXPECT_EQ(caught, c.message);
        EXPECT_TRUE(handled.isFulfilled());
    }
}

TEST_F(PromiseTests, CatchErrorIsSkippedOnSuccess) {
    bool caught = false;
    auto handled = Promise<int>::value(1).catchError([&](std::exception_ptr) { caught = true; });
    loop.runUntilIdle();
    EXPECT_FALSE(caught);
    EXPECT_TRUE(handled.isFulfilled());
}

TEST_F(PromiseTests, EnsureRunsOnBothOutcomesAndPassesTheResultThrough) {
    std::vector<std::string> events;
    auto fulfilled = Promise<int>::value(3).ensure([&] { events.push_back("ensure after success"); });
    auto rejected =
        Promise<int>::error(std::runtime_error("failed")).ensure([&] { events.push_back("ensure after failure"); });
    auto throwing = Promise<int>::value(1).ensure([] { throw std::runtime_error("cleanup"); });
    loop.runUntilIdle();

    EXPECT_EQ(events, (std::vector<std::string>{"ensure after success", "ensure after failure"}));
    EXPECT_EQ(fulfilled.fulfilledValue(), 3);
    ASSERT_TRUE(rejected.isRejected());
    EXPECT_EQ(messageOf(rejected.rejection()), "failed");
    ASSERT_TRUE(throwing.isRejected());
    EXPECT_EQ(messageOf(throwing.rejection()), "cleanup");
}

TEST_F(PromiseTests, ResolvedFromABackgroundThreadOnceAndDeliveredOnMain) {
    auto [promise, resolver] = Promise<int>::pending();
    std::optional<int> received;
    bool onMain = false;
    auto chain = promise.then([](int value) { return value + 1; }).done([&](int value) {
        received = value;
        onMain = RunLoop::isMainThread();
    });
    std::thread worker([resolver = resolver] {
        resolver.fulfill(41);
        resolver.fulfill(7);  // ignored: a promise settles once
        resolver.reject(std::runtime_error("late"));
    });
    EXPECT_TRUE(loop.runUntil([&] { return received.has_value(); }, 30));
    worker.join();
    EXPECT_EQ(received, 42);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(promise.fulfilledValue(), 41);
}

TEST_F(PromiseTests, StepsRunOnTheQueueTheyAreGiven) {
    auto queue = DispatchQueue::make("app.dorvane.test.promise");
    auto queueThread = queue->sync([] { return std::this_thread::get_id(); });
    std::thread::id thenThread;
    std::thread::id doneThread;
    auto chain = Promise<int>::value(1)
                     .then(queue,
                           [&](int value) {
                               thenThread = std::this_thread::get_id();
                               return value;
                           })
                     .done([&](int) { doneThread = std::this_thread::get_id(); });
    EXPECT_TRUE(loop.runUntil([&] { return chain.isFulfilled(); }, 30));
    EXPECT_EQ(thenThread, queueThread);
    EXPECT_EQ(doneThread, std::this_thread::get_id());
}

TEST_F(PromiseTests, VoidPromisesChainLikeOthers) {
    int stage = 0;
    auto chain = Promise<void>([](Resolver<void> resolver) { resolver.fulfill(); })
                     .then([&] { stage = 1; })
                     .then([&] { return stage + 1; })
                     .then([&](int next) {
                         stage = next;
                         return Promise<void>::value();
                     })
                     .done([&] { stage *= 10; });
    loop.runUntilIdle();
    EXPECT_EQ(stage, 20);
    EXPECT_TRUE(chain.isFulfilled());
}

}  // namespace
