/*
 * Reads the interruption target once from the environment into a function-local static, and pass()
 * counts matching passes in a shared atomic, ending the process at the asked one.
 */
#include "platform/foundation/InterruptionPoint.hpp"

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <string>

namespace platform::InterruptionPoint {
namespace {

struct Target {
    std::string point;  // empty: no interruption asked for
    long count = 0;
};

const Target& target() {
    static const Target parsed = [] {
        Target result;
        const char* text = std::getenv("DORVANE_INTERRUPT_AT");
        if (!text) return result;
        std::string_view value(text);
        // The last colon splits the value, so a point name may itself hold colons: "a:b:3" asks
        // for point "a:b" on its third pass.
        auto colon = value.rfind(':');
        if (colon == std::string_view::npos) return result;
        long count = 0;
        auto digits = value.substr(colon + 1);
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        // A count with trailing text, out of range, zero or negative leaves the target empty, so
        // no pass ever interrupts.
        if (error != std::errc() || end != digits.data() + digits.size() || count <= 0) return result;
        result.point = std::string(value.substr(0, colon));
        result.count = count;
        return result;
    }();
    return parsed;
}

std::atomic<long> passes{0};

}  // namespace

void pass(std::string_view point) {
    const Target& wanted = target();
    if (wanted.point.empty() || wanted.point != point) return;
    // fetch_add returns the count before this pass, so the n-th matching pass sees n-1 and exits;
    // the equality lets exactly one thread exit. _exit runs no exit handlers and flushes no
    // streams.
    if (passes.fetch_add(1) + 1 == wanted.count) ::_exit(exitStatus);
}

}  // namespace platform::InterruptionPoint
