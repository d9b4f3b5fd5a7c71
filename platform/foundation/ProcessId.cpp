#include "platform/foundation/ProcessId.hpp"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

// getpid() is a system call on every use; the id only changes in a forked child.
std::atomic<long> cachedProcessId{0};

}  // namespace

long currentProcessId() {
    static const bool registered = [] {
        pthread_atfork(nullptr, nullptr, [] { cachedProcessId.store(0, std::memory_order_relaxed); });
        return true;
    }();
    (void)registered;
    long pid = cachedProcessId.load(std::memory_order_relaxed);
    if (pid == 0) {
        pid = static_cast<long>(getpid());
        cachedProcessId.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

}  // namespace platform
