#include "platform/foundation/Clock.hpp"

#include <chrono>
#include <mutex>
#include <vector>

namespace platform {
namespace {
std::mutex clockMutex;
std::shared_ptr<Clock>& slot() {
    static std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
    return clock;
}
}  // namespace

Clock& Clock::current() {
    std::lock_guard lock(clockMutex);
    // The previous clock is kept alive for the process so references stay valid.
    return *slot();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
    static std::vector<std::shared_ptr<Clock>> retired;
    std::lock_guard lock(clockMutex);
    retired.push_back(slot());
    slot() = clock ? std::move(clock) : std::make_shared<RealClock>();
}

std::shared_ptr<VirtualClock> Clock::useVirtual(Date start) {
    auto clock = std::make_shared<VirtualClock>(start);
    setCurrent(clock);
    return clock;
}

void Clock::useReal() { setCurrent(std::make_shared<RealClock>()); }

Date RealClock::now() const {
    using namespace std::chrono;
    double unix = duration<double>(system_clock::now().time_since_epoch()).count();
    return Date::fromUnix(unix);
}

void VirtualClock::advance(double seconds) {
    double current = seconds_.load();
    while (!seconds_.compare_exchange_weak(current, current + seconds)) {
    }
}

}  // namespace platform
