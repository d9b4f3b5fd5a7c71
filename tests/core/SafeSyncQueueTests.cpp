/*
 * Tests SafeSyncQueue. safeSync runs a block on the instance's serial background queue and returns
 * the block's result. When already on that same instance's queue, it runs the block inline, and
 * isCurrent tells the two cases apart. Errors thrown in a block reach the outermost caller.
 * Another instance with the same label counts as a different queue. Blocks from several caller
 * queues never overlap.
 */
#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "core/Modules/Database/SafeSyncQueue.hpp"
#include "support/TestSupport.hpp"

using dorvane::SafeSyncQueue;

namespace {

class SafeSyncQueueTests : public testsupport::PlatformTest {};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

TEST_F(SafeSyncQueueTests, ASerialBackgroundQueueCarryingItsLabel) {
    SafeSyncQueue queue("app.dorvane.database");
    EXPECT_EQ(queue.queue()->label(), "app.dorvane.database");
    EXPECT_EQ(queue.queue()->qos(), platform::DispatchQoS::background);
    // The queue-specific value stored under queueKey is the label.
    EXPECT_EQ(queue.queue()->getSpecific(queue.queueKey()), "app.dorvane.database");
    EXPECT_FALSE(queue.isCurrent());
}

TEST_F(SafeSyncQueueTests, NestedCallsRunInlineOnTheQueue) {
    SafeSyncQueue queue("nested");
    const auto caller = std::this_thread::get_id();
    std::thread::id outer, inner, innermost;
    // The outer call moves to the queue's thread. The nested calls run inline there rather than
    // dispatching synchronously onto the serial queue they already occupy, which would never
    // return.
    int result = queue.safeSync([&] {
        outer = std::this_thread::get_id();
        EXPECT_TRUE(queue.isCurrent());
        return queue.safeSync([&] {
            inner = std::this_thread::get_id();
            return queue.safeSync([&] {
                innermost = std::this_thread::get_id();
                return 42;
            }) + 1;
        });
    });
    EXPECT_EQ(result, 43);
    EXPECT_NE(outer, caller);
    EXPECT_EQ(inner, outer);
    EXPECT_EQ(innermost, outer);
}

TEST_F(SafeSyncQueueTests, AnErrorFromANestedCallReachesTheOutermostCaller) {
    SafeSyncQueue queue("errors");
    try {
        // The inner throw passes out through both safeSync calls to this catch.
        queue.safeSync([&] { queue.safeSync([]() -> int { throw Failure("inner"); }); });
        FAIL() << "no error";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "inner");
    }
    // The queue goes on working.
    EXPECT_EQ(queue.safeSync([] { return std::string("after"); }), "after");
}

// Two instances share one label, yet inside the first, the second's isCurrent is false. Its call
// therefore goes to its own queue and runs on another thread.
TEST_F(SafeSyncQueueTests, AnotherInstanceWithTheSameLabelIsNotReentered) {
    SafeSyncQueue first("same");
    SafeSyncQueue second("same");
    std::thread::id onFirst, onSecond;
    first.safeSync([&] {
        onFirst = std::this_thread::get_id();
        EXPECT_FALSE(second.isCurrent());
        second.safeSync([&] { onSecond = std::this_thread::get_id(); });
    });
    EXPECT_NE(onFirst, onSecond);
}

TEST_F(SafeSyncQueueTests, CallersOnOtherQueuesNeverOverlap) {
    SafeSyncQueue queue("serial");
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> offQueue{0};
    int counter = 0;  // unguarded on purpose: only the queue touches it
    // Records the queue's thread so that each block can check it ran there.
    std::thread::id worker = queue.safeSync([] { return std::this_thread::get_id(); });
    std::vector<std::shared_ptr<platform::DispatchQueue>> callers;
    for (int index = 0; index < 4; ++index) callers.push_back(platform::DispatchQueue::make("caller"));
    for (auto& caller : callers) {
        caller->async([&] {
            for (int round = 0; round < 200; ++round) {
                queue.safeSync([&] {
                    // fetch_add returns the count from before entry, so a non-zero value means
                    // another block was inside at the same time.
                    if (inside.fetch_add(1) != 0) ++overlaps;
                    if (std::this_thread::get_id() != worker) ++offQueue;
                    ++counter;
                    inside.fetch_sub(1);
                });
            }
        });
    }
    // The empty block is queued after each caller's loop, so the sync returns only once that loop
    // has finished.
    for (auto& caller : callers) caller->sync([] {});  // waits for its blocks
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(offQueue.load(), 0);
    // 4 callers × 200 rounds gives 800. The count is read through the queue, like every write to
    // it.
    EXPECT_EQ(queue.safeSync([&] { return counter; }), 800);
}
