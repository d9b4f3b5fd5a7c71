#pragma once
// Making a child process with fork() while other threads run.
//
// A child made by fork() has only the thread that forked: any lock another thread
// held at that moment (the allocator's, SQLite's, a queue's) stays held in the child
// for ever, and the child hangs on its first use. So every thread this platform
// starts marks the stretches where it runs code (a queue's block, a frame handled)
// as busy, and forkProcess() forks at a moment when no other thread is busy, holding
// the gate so that none starts meanwhile. Threads that merely wait (on a condition,
// in poll()) hold no such lock and are not waited for.
#include <sys/types.h>

namespace platform {

class ForkGate {
public:
    // Marks the calling thread busy for the object's lifetime. While a fork waits,
    // a new stretch is held back for at most a tenth of a second. Nests on one thread.
    class Busy {
    public:
        Busy();
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };

    // Whether some thread waits in forkProcess() for the busy ones (for tests).
    static bool forkWaiting();
};

// fork(), once no other thread of ours is busy; the caller's own busy stretches do
// not count. Flushes the C and C++ standard streams first, so nothing buffered is
// written twice. Returns what fork() returns; in the child, the gate starts afresh.
pid_t forkProcess();

}  // namespace platform
