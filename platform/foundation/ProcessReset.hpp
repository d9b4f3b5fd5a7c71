#pragma once
// Process-wide objects that keep what belongs to one container root or one run of
// the system (copies of a suite, caches, registrations, running work) say here how
// to start over as a fresh process would. Programs never start over; a test program
// that runs many cases in one process does between cases, each case on its own
// root. Thread-safe.
#include <functional>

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

}  // namespace platform
