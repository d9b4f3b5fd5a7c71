#include "platform/foundation/Log.hpp"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::mutex sinkMutex;
SystemLog::Sink& sink() {
    static SystemLog::Sink s;
    return s;
}
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::debug: return "debug";
        case LogLevel::info: return "info";
        case LogLevel::warning: return "warning";
        case LogLevel::error: return "error";
    }
    return "?";
}
}  // namespace

void SystemLog::write(LogLevel level, const std::string& message) {
    std::lock_guard lock(sinkMutex);
    if (sink()) {
        sink()(level, message);
    } else {
        std::fprintf(stderr, "[%s] %s\n", levelName(level), message.c_str());
    }
}

void SystemLog::setSink(Sink newSink) {
    std::lock_guard lock(sinkMutex);
    sink() = std::move(newSink);
}

}  // namespace platform
