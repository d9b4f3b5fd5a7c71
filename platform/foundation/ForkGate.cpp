#include "platform/foundation/ForkGate.hpp"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <new>

#include "platform/foundation/Log.hpp"

namespace platform {

namespace {

// Never destroyed: worker threads may still pass the gate while the process exits.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int busy = 0;  // busy stretches of every thread, nested ones included
    int forkWaiters = 0;
};

Gate& gate() {
    static auto* shared = new Gate;
    return *shared;
}

thread_local int depth = 0;  // this thread's own busy stretches

}  // namespace

ForkGate::Busy::Busy() {
    Gate& g = gate();
    std::unique_lock lock(g.mutex);
    // Held back briefly while a fork waits, so busy workers cannot starve it; only
    // briefly, since a busy thread may be waiting for this one.
    if (depth == 0 && g.forkWaiters > 0)
        g.changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return g.forkWaiters == 0; });
    ++g.busy;
    ++depth;
}

ForkGate::Busy::~Busy() {
    Gate& g = gate();
    std::lock_guard lock(g.mutex);
    --g.busy;
    --depth;
    g.changed.notify_all();
}

bool ForkGate::forkWaiting() {
    Gate& g = gate();
    std::lock_guard lock(g.mutex);
    return g.forkWaiters > 0;
}

pid_t forkProcess() {
    Gate& g = gate();
    std::unique_lock lock(g.mutex);
    ++g.forkWaiters;
    // The fork happens at a moment when no other thread is busy, with the gate held,
    // so none can start.
    // A busy thread that waits on the forking one (a reply it must give) would wait
    // for ever; after a while the fork goes ahead as it would without the gate.
    const bool quiet = g.changed.wait_for(lock, std::chrono::seconds(20), [&] { return g.busy == depth; });
    --g.forkWaiters;

    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t child = ::fork();

    if (child == 0) {
        // The other threads are not here; their stretches can never end. The gate
        // starts afresh (its lock, held by us, is remade rather than released).
        lock.release();
        const int own = depth;
        new (&g) Gate;
        g.busy = own;
        return 0;
    }
    g.changed.notify_all();  // those held back go on
    lock.unlock();
    if (!quiet) SystemLog::write(LogLevel::warning, "fork: other threads stayed busy; the child may find a lock held");
    return child;
}

}  // namespace platform
