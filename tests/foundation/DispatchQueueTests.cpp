#include <atomic>
#include <cstdlib>
#include <functional>
#include <latch>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ProcessExit.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "support/TestSupport.hpp"

using platform::DispatchQoS;
using platform::DispatchQueue;
using platform::DispatchSpecificKey;
using platform::RunLoop;

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class DispatchQueueTests : public testsupport::PlatformTest {
protected:
    RunLoop& loop = RunLoop::main();  // made on the test's thread, which becomes the main thread
};

TEST_F(DispatchQueueTests, SyncReturnsTheResultFromTheQueueThreadAndPropagatesExceptions) {
    auto queue = DispatchQueue::make("app.dorvane.test.sync", DispatchQoS::utility);
    EXPECT_EQ(queue->label(), "app.dorvane.test.sync");
    EXPECT_EQ(queue->qos(), DispatchQoS::utility);

    EXPECT_NE(queue->sync([] { return std::this_thread::get_id(); }), std::this_thread::get_id());
    EXPECT_EQ(queue->sync([] { return std::string("value"); }), "value");
    EXPECT_THROW(queue->sync([]() -> int { throw Failure("with a result"); }), Failure);
    EXPECT_THROW(queue->sync([] { throw Failure("without a result"); }), Failure);
    EXPECT_EQ(queue->sync([] { return 7; }), 7);  // still serving after the failures
}

TEST_F(DispatchQueueTests, AsyncBlocksRunInOrderOnOneThreadAndDrainBeforeTheQueueGoes) {
    std::vector<int> seen;
    std::set<std::thread::id> threads;
    {
        auto queue = DispatchQueue::make("app.dorvane.test.order");
        for (int i = 0; i < 200; ++i) {
            queue->async([&, i] {
                seen.push_back(i);
                threads.insert(std::this_thread::get_id());
            });
        }
    }
    std::vector<int> expected(200);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST_F(DispatchQueueTests, QueuedCountTellsTheBlocksWaitingBehindARunningOne) {
    auto queue = DispatchQueue::make("app.dorvane.test.count");
    EXPECT_EQ(queue->queuedCount(), 0u);
    std::latch entered(1);
    std::latch release(1);
    queue->async([&] {
        entered.count_down();
        release.wait();
    });
    entered.wait();
    EXPECT_EQ(queue->queuedCount(), 0u);  // the running block is no longer waiting
    queue->async([] {});
    std::thread caller([&] { queue->sync([] {}); });
    while (queue->queuedCount() < 2) std::this_thread::yield();  // the caller's block is handed in
    EXPECT_EQ(queue->queuedCount(), 2u);
    release.count_down();
    caller.join();
    queue->sync([] {});
    EXPECT_EQ(queue->queuedCount(), 0u);
    EXPECT_EQ(DispatchQueue::main()->queuedCount(), 0u);
}

TEST_F(DispatchQueueTests, AsyncBlockThatThrowsIsLoggedAndTheQueueGoesOn) {
    auto queue = DispatchQueue::make("app.dorvane.test.throwing");
    queue->async([] { throw Failure("boom"); });
    EXPECT_EQ(queue->sync([] { return 1; }), 1);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged.front().find("boom"), std::string::npos);
    EXPECT_NE(logged.front().find("app.dorvane.test.throwing"), std::string::npos);
}

TEST_F(DispatchQueueTests, QueueReleasedByItsOwnBlockEndsCleanly) {
    auto queue = DispatchQueue::make("app.dorvane.test.self-release");
    std::weak_ptr<DispatchQueue> weak = queue;
    std::latch released(1);
    bool blockReturned = false;
    queue->async([queue, &released, &blockReturned, this] {
        released.wait();
        loop.perform([&] { blockReturned = true; });
    });
    queue.reset();  // the block holds the last reference, so the queue goes on its own thread
    released.count_down();
    EXPECT_TRUE(loop.runUntil([&] { return blockReturned && weak.expired(); }, 30));
}

TEST_F(DispatchQueueTests, AsyncAfterRunsOnlyOnceVirtualTimePasses) {
    auto queue = DispatchQueue::make("app.dorvane.test.after");
    auto queueThread = queue->sync([] { return std::this_thread::get_id(); });
    std::atomic<bool> ran{false};
    std::thread::id ranOn;
    queue->asyncAfter(2, [&] {
        ranOn = std::this_thread::get_id();
        ran = true;
    });

    loop.runFor(1.75);
    queue->sync([] {});  // whatever was queued has run
    EXPECT_FALSE(ran);
    loop.runFor(0.25);
    queue->sync([] {});
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, queueThread);

    bool ranOnMain = false;
    DispatchQueue::main()->asyncAfter(0.5, [&] { ranOnMain = true; });
    loop.runFor(0.25);
    EXPECT_FALSE(ranOnMain);
    loop.runFor(0.25);
    EXPECT_TRUE(ranOnMain);
}

TEST_F(DispatchQueueTests, SpecificValuesAreSeenOnTheirQueueOnly) {
    DispatchSpecificKey<std::string> key;
    DispatchSpecificKey<std::string> otherKey;
    auto queue = DispatchQueue::make("app.dorvane.test.a");
    auto other = DispatchQueue::make("app.dorvane.test.b");
    queue->setSpecific(key, std::string("a"));
    auto currentValue = [&] { return DispatchQueue::currentSpecific(key); };

    EXPECT_EQ(queue->getSpecific(key), "a");
    EXPECT_EQ(queue->getSpecific(otherKey), std::nullopt);
    EXPECT_EQ(other->getSpecific(key), std::nullopt);

    EXPECT_EQ(currentValue(), std::nullopt);  // on the main thread, whose queue has none
    EXPECT_EQ(queue->sync(currentValue), "a");
    EXPECT_EQ(other->sync(currentValue), std::nullopt);
    // A sync onto another queue runs with that queue as the current one.
    EXPECT_EQ(queue->sync([&] { return other->sync(currentValue); }), std::nullopt);

    DispatchSpecificKey<int> mainKey;
    DispatchQueue::main()->setSpecific(mainKey, 1);
    EXPECT_EQ(DispatchQueue::currentSpecific(mainKey), 1);
    EXPECT_EQ(queue->sync([&] { return DispatchQueue::currentSpecific(mainKey); }), std::nullopt);

    DispatchSpecificKey<std::string> copy = key;  // a copy is the same key
    queue->setSpecific(copy, std::nullopt);
    EXPECT_EQ(queue->getSpecific(key), std::nullopt);
}

// What a SafeSyncQueue does: run inline when already on the queue, else sync onto it.
template <class F>
auto safeSync(const std::shared_ptr<DispatchQueue>& queue, const DispatchSpecificKey<bool>& onQueue, F block) {
    if (DispatchQueue::currentSpecific(onQueue)) return block();
    return queue->sync(block);
}

TEST_F(DispatchQueueTests, SyncFromItsOwnQueueIsDetectableAndNeverHangs) {
    auto queue = DispatchQueue::make("app.dorvane.test.safe");
    DispatchSpecificKey<bool> onQueue;
    queue->setSpecific(onQueue, true);

    auto [outer, inner] = safeSync(queue, onQueue, [&] {
        auto nested = safeSync(queue, onQueue, [] { return std::this_thread::get_id(); });
        return std::pair{std::this_thread::get_id(), nested};
    });
    EXPECT_EQ(outer, inner);
    EXPECT_NE(outer, std::this_thread::get_id());

    // Without the check, the nested sync is refused instead of waiting on itself.
    EXPECT_THROW(queue->sync([&] { queue->sync([] {}); }), std::logic_error);
}

TEST_F(DispatchQueueTests, RunOrAsyncRunsHereOnlyWhenTheQueueIsIdle) {
    auto queue = DispatchQueue::make("app.dorvane.test.inline");
    DispatchSpecificKey<int> key;
    queue->setSpecific(key, 7);

    // Idle: it runs at once, here, as the queue's block.
    std::optional<std::thread::id> ranOn;
    std::optional<int> seen;
    bool nestedSyncRefused = false;
    EXPECT_TRUE(queue->runOrAsync([&] {
        ranOn = std::this_thread::get_id();
        seen = DispatchQueue::currentSpecific(key);
        try {
            queue->sync([] {});
        } catch (const std::logic_error&) {
            nestedSyncRefused = true;
        }
    }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(nestedSyncRefused);
    EXPECT_EQ(DispatchQueue::currentSpecific(key), std::nullopt);  // this thread is off the queue again

    // Busy: queued behind the running block and what waits, in order, on the worker.
    std::vector<std::string> order;
    std::latch entered(1);
    std::latch release(1);
    queue->async([&] {
        entered.count_down();
        release.wait();
        order.push_back("running");
    });
    entered.wait();
    queue->async([&] { order.push_back("waiting"); });
    std::thread::id handedOn;
    EXPECT_FALSE(queue->runOrAsync([&] {
        handedOn = std::this_thread::get_id();
        order.push_back("handed in");
    }));
    EXPECT_EQ(queue->queuedCount(), 2u);
    release.count_down();
    auto worker = queue->sync([] { return std::this_thread::get_id(); });
    EXPECT_EQ(order, (std::vector<std::string>{"running", "waiting", "handed in"}));
    EXPECT_EQ(handedOn, worker);
    // Idle again once the worker has put its block down: then the next one runs here.
    bool ranHere = false;
    while (!ranHere) {
        while (queue->queuedCount() > 0) std::this_thread::yield();  // a missed try queued its block
        ranHere = queue->runOrAsync([] {});
    }

    // The main queue never runs a block here.
    bool ranOnMain = false;
    EXPECT_FALSE(DispatchQueue::main()->runOrAsync([&] { ranOnMain = true; }));
    EXPECT_FALSE(ranOnMain);
    loop.runUntilIdle();
    EXPECT_TRUE(ranOnMain);
}

TEST_F(DispatchQueueTests, BlocksHandedInWhileOneRunsHereWaitForIt) {
    auto queue = DispatchQueue::make("app.dorvane.test.inline-serial");
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<int> order;
    auto step = [&](int n) {
        return [&, n] {
            if (inside.fetch_add(1) != 0) ++overlaps;
            order.push_back(n);
            inside.fetch_sub(1);
        };
    };
    std::latch entered(1);
    std::latch release(1);
    std::thread io([&] {
        EXPECT_TRUE(queue->runOrAsync([&] {
            step(0)();
            entered.count_down();
            release.wait();
            // Handed in from its own block: queued after what came meanwhile, never nested.
            EXPECT_FALSE(queue->runOrAsync(step(3)));
        }));
    });
    entered.wait();
    queue->async(step(1));
    EXPECT_FALSE(queue->runOrAsync(step(2)));
    std::thread caller([&] { queue->sync([] {}); });  // a sync caller waits for the block running on `io`
    while (queue->queuedCount() < 3) std::this_thread::yield();
    EXPECT_EQ(order, std::vector<int>{0});  // nothing ran beside it
    release.count_down();
    io.join();
    caller.join();
    queue->sync([] {});
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(overlaps, 0);
}

TEST_F(DispatchQueueTests, ABlockRunHereMayThrowOrReleaseItsQueue) {
    auto queue = DispatchQueue::make("app.dorvane.test.inline-throw");
    EXPECT_TRUE(queue->runOrAsync([] { throw Failure("inline boom"); }));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged.front().find("inline boom"), std::string::npos);
    EXPECT_EQ(queue->sync([] { return 1; }), 1);  // the queue goes on

    // A block that drops the last reference: the queue ends after it, on this thread.
    queue = DispatchQueue::make("app.dorvane.test.inline-release");  // idle: it never ran a block
    std::weak_ptr<DispatchQueue> weak = queue;
    bool queuedRan = false;
    auto* raw = queue.get();
    EXPECT_TRUE(raw->runOrAsync([&] {
        queue->async([&] { queuedRan = true; });
        queue.reset();
        EXPECT_FALSE(weak.expired());  // still held while its block runs
    }));
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(queuedRan);  // drained before it went
}

TEST_F(DispatchQueueTests, MainQueueRunsOnTheMainRunLoop) {
    auto main = DispatchQueue::main();
    EXPECT_TRUE(main->isMain());
    EXPECT_EQ(main, DispatchQueue::main());

    // On the main thread, sync runs inline without pumping.
    EXPECT_EQ(main->sync([] { return 5; }), 5);

    bool ran = false;
    main->async([&] { ran = true; });
    EXPECT_FALSE(ran);
    loop.runUntilIdle();
    EXPECT_TRUE(ran);

    // From another thread, sync waits until the main loop has run the block.
    std::atomic<bool> workerDone{false};
    std::thread::id ranOn;
    int answer = 0;
    bool failurePropagated = false;
    std::thread worker([&] {
        answer = main->sync([&] {
            ranOn = std::this_thread::get_id();
            return 42;
        });
        try {
            main->sync([] { throw Failure("on main"); });
        } catch (const Failure&) {
            failurePropagated = true;
        }
        workerDone = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return workerDone.load(); }, 30));
    worker.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(failurePropagated);
}

// A program's end: static objects go once main returns, and a queue still running
// then reads freed memory. What the queues hold (and hand each other) runs before,
// and nothing runs after. Process-wide and final, so it runs in a child process.
TEST_F(DispatchQueueTests, AtTheProgramsEndQueuesFinishWhatTheyHoldAndThenRunNothing) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failures = 0;
        auto check = [&](bool holds, int bit) {
            if (!holds) failures |= bit;
        };
        auto ping = DispatchQueue::make("app.dorvane.test.ping");
        auto pong = DispatchQueue::make("app.dorvane.test.pong");
        std::atomic<int> ran{0};
        constexpr int chain = 400;
        // Each block hands the next to the other queue: one look at each queue
        // would find both idle while the chain is still going.
        std::function<void()> step = [&] {
            int done = ++ran;
            if (done < chain) (done % 2 ? pong : ping)->async(step);
        };
        ping->async(step);
        std::vector<int> stops;
        platform::ProcessExit::atFinish([&] { stops.push_back(1); });
        platform::ProcessExit::atFinish([&] { stops.push_back(2); });

        platform::ProcessExit::finish();
        check(ran.load() == chain, 1);
        check(stops == std::vector<int>{2, 1}, 2);
        // Afterwards a block is dropped at once, unrun; sync runs on the caller's thread.
        auto held = std::make_shared<int>(0);
        ping->async([held, &ran] { ++ran; });
        check(held.use_count() == 1 && ping->queuedCount() == 0, 4);
        check(pong->sync([] { return std::this_thread::get_id(); }) == std::this_thread::get_id(), 8);
        auto late = DispatchQueue::make("app.dorvane.test.late");
        late->async([&ran] { ++ran; });
        check(late->sync([] { return 7; }) == 7, 16);
        check(ran.load() == chain, 32);
        platform::ProcessExit::finish();  // again: nothing left to do
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits)";
}

}  // namespace

namespace {

// A child made by fork() while the queue's worker waited for blocks has no such
// thread: the queue starts one of its own there, and its blocks run.
TEST_F(DispatchQueueTests, AForkedChildRunsTheBlocksOfAQueueWhoseWorkerItHasNot) {
    auto queue = platform::DispatchQueue::make("test.forked", platform::DispatchQoS::utility);
    queue->async([] {});
    queue->sync([] {});  // the worker runs, then waits on its condition
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        alarm(20);  // a hang ends the child, and the case fails
        int ran = queue->sync([] { return 7; });
        std::atomic<int> later{0};
        queue->async([&] { later = 1; });
        queue->sync([] {});
        _exit(ran == 7 && later == 1 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace

namespace {

// A process-wide object of the kind a program's queues read (a bundle's strings, a
// formatter): made on first use, destroyed as the program exits.
const std::string& farewellText() {
    static const std::string text(256, 'z');
    return text;
}

// Blocks of the chain below still to run.
std::atomic<int> farewellBlocksLeft{0};

// The last thing exit() does in the child: wait for the chain, so that a queue left
// running reads the static after it was destroyed, every time.
void waitForTheFarewellChain() {
    while (farewellBlocksLeft.load() > 0) std::this_thread::yield();
}

// How a child that leaves a queue busy reading farewellText() and then calls exit()
// ended: its status and what it wrote to its standard error.
struct ChildEnd {
    int status = 0;
    std::string errors;
};

ChildEnd exitWhileAQueueReadsAStatic(bool finishFirst) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, "no pipe"};
    pid_t child = fork();
    if (child == -1) return {-1, "no fork"};
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        alarm(60);  // a hang ends the child, and the case fails
        // Registered before the static is made, so it runs after the static is gone.
        std::atexit(waitForTheFarewellChain);
        farewellText();
        auto queue = DispatchQueue::make("app.dorvane.test.farewell");
        farewellBlocksLeft = 5000;
        auto sum = std::make_shared<std::atomic<std::size_t>>(0);
        // Each block reads the static and hands on the next, as a refresh queue does
        // with one change after another.
        auto step = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> next = step;
        *step = [queue, sum, next] {
            const std::string& text = farewellText();
            *sum += std::accumulate(text.begin(), text.end(), std::size_t{0});
            if (--farewellBlocksLeft > 0) {
                if (auto again = next.lock()) queue->async(*again);
            }
        };
        queue->async(*step);
        if (finishFirst) platform::ProcessExit::finish();
        // As main's return does: static objects go.
        std::exit(0);
    }
    close(fds[1]);
    ChildEnd end;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) end.errors.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    waitpid(child, &end.status, 0);
    return end;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

// A queue still reading a static object while exit() destroys it reads freed
// memory (AddressSanitizer reports it and ends the child with an error); once
// ProcessExit::finish() ran first, the queue has finished and nothing runs while
// static objects go: the child ends cleanly, every time.
TEST_F(DispatchQueueTests, AProgramThatFinishesItsQueuesFirstExitsWithoutReadingFreedMemory) {
    if (addressSanitizer) {
        // The probe meets the fault when the queues are left running.
        auto unfinished = exitWhileAQueueReadsAStatic(false);
        EXPECT_FALSE(WIFEXITED(unfinished.status) && WEXITSTATUS(unfinished.status) == 0) << unfinished.errors;
        EXPECT_NE(unfinished.errors.find("AddressSanitizer"), std::string::npos) << unfinished.errors;
    }
    for (int round = 0; round < 3; ++round) {
        auto finished = exitWhileAQueueReadsAStatic(true);
        EXPECT_TRUE(WIFEXITED(finished.status) && WEXITSTATUS(finished.status) == 0)
            << "round " << round << ", status " << finished.status << "\n"
            << finished.errors;
        EXPECT_EQ(finished.errors.find("AddressSanitizer"), std::string::npos) << finished.errors;
    }
}

}  // namespace
