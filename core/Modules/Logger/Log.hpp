#pragma once
// The framework's log: one process-wide logger, `log()`, that hands each message
// to its destinations, each with its own output level. It starts with no
// destination, so a process that never adds one (every extension) writes
// nothing; the phone application adds the rotating file through Logger::start().
// Callable from any thread: destinations are added under a lock and each one
// serialises its own writes.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/Log.hpp"

namespace spdlog {
class logger;
}

namespace dorvane {

using platform::LogLevel;

// One message with where it was logged from.
struct LogRecord {
    LogLevel level;
    std::string message;
    std::string function;  // "dorvane::Settings::deviceId()"
    std::string file;      // the source path below the project ("core/Modules/Settings/...")
    int line;
    platform::Date date;
};

class LogDestination {
public:
    explicit LogDestination(std::string identifier) : identifier_(std::move(identifier)) {}
    virtual ~LogDestination() = default;
    LogDestination(const LogDestination&) = delete;
    LogDestination& operator=(const LogDestination&) = delete;

    const std::string& identifier() const { return identifier_; }
    LogLevel outputLevel() const { return outputLevel_; }
    void setOutputLevel(LogLevel level) { outputLevel_ = level; }
    bool accepts(LogLevel level) const { return level >= outputLevel(); }

    // REQUIRES: accepts(record.level). Called from any thread.
    virtual void write(const LogRecord& record) = 0;

private:
    std::string identifier_;
    std::atomic<LogLevel> outputLevel_{LogLevel::debug};
};

// A text file that is archived once it would pass a size ("console.log" becomes
// "console.1.log", older archives move up, the oldest beyond the count is deleted).
// Appends to an existing file, after a marker line when one is given. Lines are
// "2024-05-01 08:30:00.000 [info] [file:line] function > message".
class RotatingFileDestination : public LogDestination {
public:
    // Throws std::runtime_error when the file cannot be opened.
    RotatingFileDestination(std::string identifier, std::filesystem::path file, std::size_t maxFileSize,
                            std::size_t maxArchivedFiles, std::optional<std::string> appendMarker);
    ~RotatingFileDestination() override;

    const std::filesystem::path& file() const { return file_; }
    // The archives that exist now, newest first.
    std::vector<std::filesystem::path> archivedFiles() const;

    void write(const LogRecord& record) override;

private:
    std::filesystem::path file_;
    std::size_t maxArchivedFiles_;
    std::shared_ptr<spdlog::logger> writer_;
};

class AdvancedLogger {
public:
    explicit AdvancedLogger(std::string identifier) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const { return identifier_; }

    // Adds the destination unless one with the same identifier is there; false then.
    bool add(std::shared_ptr<LogDestination> destination);
    std::shared_ptr<LogDestination> destination(const std::string& identifier) const;
    // Lets every destination go, as a fresh process starts (a process reset).
    void removeAllDestinations();
    // Whether any destination takes messages of that level.
    bool isEnabledFor(LogLevel level) const;

    // message: text, or a callable giving text, called only when a destination
    // takes the level.
    template <class Message>
    void debug(Message&& message, std::source_location where = std::source_location::current()) {
        record(LogLevel::debug, std::forward<Message>(message), where.function_name(), where.file_name(), where.line());
    }
    template <class Message>
    void info(Message&& message, std::source_location where = std::source_location::current()) {
        record(LogLevel::info, std::forward<Message>(message), where.function_name(), where.file_name(), where.line());
    }
    template <class Message>
    void error(Message&& message, std::source_location where = std::source_location::current()) {
        record(LogLevel::error, std::forward<Message>(message), where.function_name(), where.file_name(), where.line());
    }

    // As above with the caller named explicitly.
    template <class Message>
    void record(LogLevel level, Message&& message, std::string_view function, std::string_view file, int line) {
        if (!isEnabledFor(level)) return;
        if constexpr (std::is_invocable_v<Message>) {
            write(level, std::string(message()), function, file, line);
        } else {
            write(level, std::string(message), function, file, line);
        }
    }

private:
    void write(LogLevel level, std::string message, std::string_view function, std::string_view file, int line);

    std::string identifier_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<LogDestination>> destinations_;
};

// The shared logger "advancedLogger", made on first use, with no destination; a
// process reset leaves it with none again.
AdvancedLogger& log();

}  // namespace dorvane
