#include "platform/watch/WatchApplication.hpp"

#include <chrono>
#include <thread>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/healthkit/WorkoutSession.hpp"

namespace platform {

WatchApplication& WatchApplication::shared() {
    static WatchApplication application;
    return application;
}

bool WatchApplication::isRunLoopHeld() const {
    return applicationState() == State::background && WorkoutSession::keepAliveCount() == 0;
}

void WatchApplication::run(double seconds) {
    if (!(seconds > 0)) return;
    if (!isRunLoopHeld()) {
        RunLoop::main().runFor(seconds);
        return;
    }
    if (auto* virtualClock = dynamic_cast<VirtualClock*>(&Clock::current())) {
        virtualClock->advance(seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace platform
