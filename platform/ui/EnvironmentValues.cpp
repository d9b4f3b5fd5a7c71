#include "platform/ui/EnvironmentValues.hpp"

#include <random>

#include "platform/foundation/Clock.hpp"

namespace platform {

EnvironmentValues EnvironmentValues::current() {
    EnvironmentValues env;
    env.systemVersion = SystemInfo::systemVersion();
    env.device = SystemInfo::device();
    env.now = Clock::current().now();
    env.locale = Locale::current();
    env.timeZone = TimeZone::current();
    env.bundle = Bundle::main();
    // Each rendering draws anew, as the system's random source does; a run on a virtual
    // clock (tests, reference pictures) must repeat, so it keeps the fixed seed.
    if (!Clock::current().isVirtual()) {
        std::random_device source;
        env.randomSeed = (static_cast<std::uint64_t>(source()) << 32) ^ source();
    }
    return env;
}

}  // namespace platform
