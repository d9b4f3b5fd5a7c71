#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ForkGate.hpp"
#include "platform/foundation/SqliteFile.hpp"
#include "support/TestSupport.hpp"

using platform::DispatchQueue;
using platform::ForkGate;
using platform::forkProcess;

namespace {

int exitStatusOf(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ForkGateTests : public testsupport::PlatformTest {};

TEST_F(ForkGateTests, ForkWaitsUntilAQueueBlockHasEnded) {
    auto queue = DispatchQueue::make("busy");
    std::promise<void> started;
    std::promise<void> release;
    auto released = release.get_future().share();
    queue->async([&started, released] {
        started.set_value();
        released.wait();
    });
    started.get_future().wait();

    std::atomic<bool> forked{false};
    std::atomic<int> childStatus{-1};
    std::thread forker([&] {
        const pid_t child = forkProcess();
        if (child == 0) _exit(7);
        forked = true;
        childStatus = exitStatusOf(child);
    });
    while (!ForkGate::forkWaiting()) std::this_thread::yield();
    EXPECT_FALSE(forked.load()) << "forked while a block was running";
    release.set_value();
    forker.join();
    EXPECT_TRUE(forked.load());
    EXPECT_EQ(childStatus.load(), 7);
    queue->sync([] {});  // the queue runs on after the fork
}

TEST_F(ForkGateTests, ABlockMayForkItselfAndQueuesStartAfresh) {
    auto queue = DispatchQueue::make("forks");
    int status = -1;
    queue->sync([&] {
        const pid_t child = forkProcess();
        if (child == 0) {
            // The inherited queue has no thread here; a new one works.
            auto fresh = DispatchQueue::make("child");
            int ran = 0;
            fresh->sync([&] { ran = 1; });
            _exit(ran == 1 ? 0 : 3);
        }
        status = exitStatusOf(child);
    });
    EXPECT_EQ(status, 0);
}

// Without the gate a child forked while the workers allocate or use SQLite now and
// then finds the allocator's or SQLite's lock held and never ends (ctest's timeout
// would report it).
TEST_F(ForkGateTests, ChildrenOfAProcessWhoseQueuesWorkHardAllEnd) {
    std::atomic<bool> stop{false};
    std::vector<std::shared_ptr<DispatchQueue>> workers;
    const std::string database = (root() / "load.sqlite").string();
    // Each use opens, writes or reads, and closes: SQLite's own locks and the allocator's.
    auto useDatabase = [&database](const char* sql) {
        sqlite3* db = nullptr;
        if (platform::SqliteFile::open(database, &db, 0, 5000, "CREATE TABLE IF NOT EXISTS t(v TEXT)") != SQLITE_OK)
            return false;
        const bool done = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return done;
    };
    for (int i = 0; i < 3; ++i) workers.push_back(DispatchQueue::make("load-" + std::to_string(i)));
    std::function<void(int)> work = [&](int index) {
        if (stop) return;
        std::vector<std::string> garbage(64, std::string(512, 'x'));
        if (index == 0) useDatabase("INSERT INTO t VALUES('x')");
        workers[index]->async([&work, index] { work(index); });
    };
    for (int i = 0; i < 3; ++i) workers[i]->async([&work, i] { work(i); });

    for (int round = 0; round < 20; ++round) {
        const pid_t child = forkProcess();
        if (child == 0) {
            std::vector<std::string> mine(256, std::string(256, 'y'));
            _exit(useDatabase("SELECT count(*) FROM t") && mine.size() == 256 ? 0 : 1);
        }
        ASSERT_EQ(exitStatusOf(child), 0) << "round " << round;
    }
    stop = true;
    // A block running as stop was set queues one more after the first sync's block; it
    // sees stop and queues none, so a second sync leaves nothing that could reach `work`.
    for (int pass = 0; pass < 2; ++pass)
        for (auto& worker : workers) worker->sync([] {});
}

}  // namespace
