#pragma once
// A test hook for interrupted runs: the places where a kill leaves committed work
// behind (each commit of the object store) pass a named point, and with
// DORVANE_INTERRUPT_AT="<point>:<n>" in the environment the process ends at once
// the n-th time it passes that point, with status InterruptionPoint::exitStatus and
// no clean-up, as a kill would end it. Tests so stop a real run at every step, one
// run per step. Without the variable a pass costs next to nothing. Thread-safe.
#include <string_view>

namespace platform::InterruptionPoint {

inline constexpr int exitStatus = 86;

// "store.commit": right after a write transaction of the object store committed.
void pass(std::string_view point);

}  // namespace platform::InterruptionPoint
