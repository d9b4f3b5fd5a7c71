#pragma once
// Process-wide objects that keep what belongs to one container root or one run of
// the system (copies of a suite, caches, registrations, running work) say here how
// to start over as a fresh process would. Programs never start over; a test program
// that runs many cases in one process does between cases, each case on its own
// root. Thread-safe.
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

class ProcessReset {
public:
    // Adds a reset; an object adds its own once, when it is first made.
    static void add(std::function<void()> reset);
    // Runs every reset added, the latest first (an object made later may use an
    // earlier one while it starts over). Call it on the main thread, with no
    // other thread using the objects.
    static void resetAll();
};

// A value made on its first use, and again on its first use after a process reset:
// for a process-wide value that belongs to what a case sets up (a bundle looked up
// or registered, say). Made once with `new` and never destroyed; thread-safe. A
// reference from get() holds until the next reset.
template <class T>
class PerProcess {
public:
    explicit PerProcess(std::function<T()> make) : make_(std::move(make)) {
        ProcessReset::add([this] {
            std::lock_guard lock(mutex_);
            value_.reset();
        });
    }
    PerProcess(const PerProcess&) = delete;
    PerProcess& operator=(const PerProcess&) = delete;

    const T& get() {
        std::lock_guard lock(mutex_);
        if (!value_) value_.emplace(make_());
        return *value_;
    }

private:
    std::mutex mutex_;
    std::function<T()> make_;
    std::optional<T> value_;
};

}  // namespace platform
