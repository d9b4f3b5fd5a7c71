#pragma once
// The stand-in system's console: where the platform layer reports what it
// swallowed (an undecodable stored value, a failed write). Thread-safe. Tests
// install a sink to look at what was reported.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

enum class LogLevel { debug, info, warning, error };

class SystemLog {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void write(LogLevel level, const std::string& message);
    // Replaces the sink (standard error by default); an empty sink restores it.
    static void setSink(Sink sink);
};

// One error that may repeat many times in a row (a write on a full disk, tried
// again and again): written once when it first comes, and its count once it
// stops (another error comes, ended() is called, or the object ends). Thread-safe.
class RepeatedErrorLog {
public:
    explicit RepeatedErrorLog(std::function<void(const std::string&)> write = {});
    ~RepeatedErrorLog();
    RepeatedErrorLog(const RepeatedErrorLog&) = delete;
    RepeatedErrorLog& operator=(const RepeatedErrorLog&) = delete;

    // `kind` tells which errors count as the same one (the message by default):
    // writes of different keys failing for one cause are one error repeated.
    void error(const std::string& message, const std::string& kind = {});
    // The error stopped (the next write succeeded).
    void ended();

private:
    void flushLocked();

    std::function<void(const std::string&)> write_;
    std::mutex mutex_;
    std::string last_;         // the kind of the error written last
    std::string lastMessage_;  // and its message
    std::size_t repeats_ = 0;  // times it came again after it was written
};

// A RepeatedErrorLog for each source of errors (a file, an action) for the whole
// process: the objects that meet the errors come and go while the same failure
// repeats. The counts are written when an error stops, and at a process reset (which
// also forgets the sources) and when the process finishes. Never destroyed, as any
// thread may fail late. Thread-safe.
class RepeatedErrorLogs {
public:
    static RepeatedErrorLogs& makeProcessWide();
    void error(const std::string& source, const std::string& message, const std::string& kind = {});

private:
    RepeatedErrorLogs() = default;
    void endAll();

    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<RepeatedErrorLog>> bySource_;  // guarded by mutex_
};

}  // namespace platform
