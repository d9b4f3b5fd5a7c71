#include "platform/foundation/Log.hpp"

#include <cstdio>
#include <mutex>

#include "platform/foundation/ProcessExit.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/TerminalText.hpp"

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
        // One message, one line: what a message quotes from outside reaches the console escaped.
        std::fprintf(stderr, "[%s] %s\n", levelName(level), printable(message).c_str());
    }
}

void SystemLog::setSink(Sink newSink) {
    std::lock_guard lock(sinkMutex);
    sink() = std::move(newSink);
}

RepeatedErrorLog::RepeatedErrorLog(std::function<void(const std::string&)> write) : write_(std::move(write)) {
    if (!write_) write_ = [](const std::string& message) { SystemLog::write(LogLevel::error, message); };
}

RepeatedErrorLog::~RepeatedErrorLog() {
    std::lock_guard lock(mutex_);
    flushLocked();
}

void RepeatedErrorLog::error(const std::string& message, const std::string& kind) {
    const std::string& same = kind.empty() ? message : kind;
    std::lock_guard lock(mutex_);
    if (!last_.empty() && same == last_) {
        ++repeats_;
        return;
    }
    flushLocked();
    last_ = same;
    lastMessage_ = message;
    write_(message);
}

void RepeatedErrorLog::ended() {
    std::lock_guard lock(mutex_);
    flushLocked();
    last_.clear();
}

void RepeatedErrorLog::flushLocked() {
    if (repeats_ > 0) write_(lastMessage_ + " (" + std::to_string(repeats_ + 1) + " times in all)");
    repeats_ = 0;
}

RepeatedErrorLogs& RepeatedErrorLogs::makeProcessWide() {
    auto* made = new RepeatedErrorLogs;
    ProcessReset::add([made] {
        made->endAll();
        std::lock_guard lock(made->mutex_);
        made->bySource_.clear();
    });
    ProcessExit::atFinish([made] { made->endAll(); });
    return *made;
}

void RepeatedErrorLogs::error(const std::string& source, const std::string& message, const std::string& kind) {
    std::lock_guard lock(mutex_);
    auto& log = bySource_[source];
    if (!log) log = std::make_unique<RepeatedErrorLog>();
    log->error(message, kind);
}

void RepeatedErrorLogs::endAll() {
    std::lock_guard lock(mutex_);
    for (auto& [source, log] : bySource_) log->ended();
}

}  // namespace platform
