#include "platform/ui/EnvironmentValues.hpp"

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
    return env;
}

}  // namespace platform
