#include "platform/foundation/ProcessExit.hpp"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Log.hpp"

namespace platform::ProcessExit {
namespace {

struct Stops {
    std::mutex mutex;
    std::vector<std::function<void()>> stops;
};

Stops& registered() {
    // Never destroyed: a stop may be registered while static objects go.
    static auto* stops = new Stops;
    return *stops;
}

}  // namespace

void atFinish(std::function<void()> stop) {
    auto& all = registered();
    std::lock_guard lock(all.mutex);
    all.stops.push_back(std::move(stop));
}

void finish() {
    auto& all = registered();
    for (;;) {
        std::function<void()> stop;
        {
            std::lock_guard lock(all.mutex);
            if (all.stops.empty()) break;
            stop = std::move(all.stops.back());
            all.stops.pop_back();
        }
        try {
            stop();
        } catch (const std::exception& error) {
            SystemLog::write(LogLevel::error, std::string("process exit: a stop failed: ") + error.what());
        }
    }
    DispatchQueue::quiesceAll();
}

}  // namespace platform::ProcessExit
