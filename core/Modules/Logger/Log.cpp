#include "core/Modules/Logger/Log.hpp"

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <cmath>
#include <ctime>

#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/ProcessReset.hpp"

namespace dorvane {
namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::debug:
            return "debug";
        case LogLevel::info:
            return "info";
        case LogLevel::warning:
            return "warning";
        case LogLevel::error:
            return "error";
    }
    return "info";
}

// The project root as this file was compiled; source paths are written below it.
std::string_view projectRoot() {
    static const std::string root = [] {
        std::string self = std::source_location::current().file_name();
        std::string_view tail = "core/Modules/Logger/Log.cpp";
        return self.ends_with(tail) ? self.substr(0, self.size() - tail.size()) : std::string();
    }();
    return root;
}

std::string relativeSourcePath(std::string_view file) {
    std::string_view root = projectRoot();
    if (!root.empty() && file.starts_with(root)) file.remove_prefix(root.size());
    return std::string(file);
}

// "static std::string dorvane::Settings::deviceId()" -> "dorvane::Settings::deviceId()".
std::string shortFunctionName(std::string_view pretty) {
    auto open = pretty.find('(');
    if (open == std::string_view::npos) return std::string(pretty);
    std::string_view head = pretty.substr(0, open);
    if (auto space = head.rfind(' '); space != std::string_view::npos) head.remove_prefix(space + 1);
    return std::string(head) + "()";
}

// "2024-05-01 08:30:00.000" in UTC.
std::string timestamp(platform::Date date) {
    double unix = date.timeIntervalSince1970();
    double whole = std::floor(unix);
    auto seconds = static_cast<std::time_t>(whole);
    int milliseconds = static_cast<int>((unix - whole) * 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, milliseconds);
    return buffer;
}

}  // namespace

RotatingFileDestination::RotatingFileDestination(std::string identifier, std::filesystem::path file,
                                                 std::size_t maxFileSize, std::size_t maxArchivedFiles,
                                                 std::optional<std::string> appendMarker)
    : LogDestination(std::move(identifier)), file_(std::move(file)), maxArchivedFiles_(maxArchivedFiles) {
    try {
        // The log holds the person's activity: each file the sink opens (the first,
        // and the fresh one after each rotation) is made private before it is opened.
        spdlog::file_event_handlers handlers;
        handlers.before_open = [](const spdlog::filename_t& name) { platform::PrivateFiles::prepareFile(name); };
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file_.string(), maxFileSize,
                                                                           maxArchivedFiles, false, handlers);
        writer_ = std::make_shared<spdlog::logger>(this->identifier(), std::move(sink));
    } catch (const spdlog::spdlog_ex& error) {
        throw std::runtime_error(std::string("log file ") + file_.string() + ": " + error.what());
    }
    // Lines arrive formatted; the sink only appends, rotates and flushes each one.
    writer_->set_formatter(std::make_unique<spdlog::pattern_formatter>("%v"));
    writer_->set_level(spdlog::level::trace);
    writer_->flush_on(spdlog::level::trace);
    if (appendMarker) writer_->log(spdlog::level::info, *appendMarker);
}

RotatingFileDestination::~RotatingFileDestination() = default;

std::vector<std::filesystem::path> RotatingFileDestination::archivedFiles() const {
    std::vector<std::filesystem::path> archives;
    for (std::size_t index = 1; index <= maxArchivedFiles_; ++index) {
        std::filesystem::path archive = spdlog::sinks::rotating_file_sink_mt::calc_filename(file_.string(), index);
        std::error_code error;
        if (std::filesystem::exists(archive, error)) archives.push_back(archive);
    }
    return archives;
}

void RotatingFileDestination::write(const LogRecord& record) {
    std::string line = timestamp(record.date) + " [" + levelName(record.level) + "] [" + record.file + ":" +
                       std::to_string(record.line) + "] " + record.function + " > " + record.message;
    writer_->log(spdlog::level::info, line);
}

bool AdvancedLogger::add(std::shared_ptr<LogDestination> destination) {
    std::lock_guard lock(mutex_);
    for (const auto& existing : destinations_)
        if (existing->identifier() == destination->identifier()) return false;
    destinations_.push_back(std::move(destination));
    return true;
}

void AdvancedLogger::removeAllDestinations() {
    std::lock_guard lock(mutex_);
    destinations_.clear();
}

std::shared_ptr<LogDestination> AdvancedLogger::destination(const std::string& identifier) const {
    std::lock_guard lock(mutex_);
    for (const auto& existing : destinations_)
        if (existing->identifier() == identifier) return existing;
    return nullptr;
}

bool AdvancedLogger::isEnabledFor(LogLevel level) const {
    std::lock_guard lock(mutex_);
    for (const auto& destination : destinations_)
        if (destination->accepts(level)) return true;
    return false;
}

void AdvancedLogger::write(LogLevel level, std::string message, std::string_view function, std::string_view file,
                           int line) {
    std::vector<std::shared_ptr<LogDestination>> destinations;
    {
        std::lock_guard lock(mutex_);
        destinations = destinations_;
    }
    LogRecord record{level, std::move(message),   shortFunctionName(function), relativeSourcePath(file),
                     line,  platform::Date::now()};
    for (const auto& destination : destinations)
        if (destination->accepts(level)) destination->write(record);
}

AdvancedLogger& log() {
    static AdvancedLogger logger("advancedLogger");
    [[maybe_unused]] static const bool resettable =
        (platform::ProcessReset::add([] { logger.removeAllDestinations(); }), true);
    return logger;
}

}  // namespace dorvane
