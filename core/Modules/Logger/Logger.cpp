#include "core/Modules/Logger/Logger.hpp"

#include <fstream>
#include <mutex>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "shared/SuiteIdentifier.hpp"

namespace dorvane {
namespace {

// The generic model name, as the system gives it to applications.
std::string deviceModel() {
    if (platform::SystemInfo::systemName() == "watchOS") return "Apple Watch";
    return platform::SystemInfo::device().isPad ? "iPad" : "iPhone";
}

std::string deviceBlock() {
    auto vendor = platform::SystemInfo::identifierForVendor();
    return "=== Device Information ===\n"
           "Name: " +
           platform::SystemInfo::device().name +
           "\n"
           "System Name: " +
           platform::SystemInfo::systemName() +
           "\n"
           "System Version: " +
           platform::SystemInfo::systemVersion().description() +
           "\n"
           "Model: " +
           deviceModel() +
           "\n"
           "Localized Model: " +
           deviceModel() +
           "\n"
           "Identifier for Vender: " +
           (vendor ? vendor->uuidString() : "-");
}

}  // namespace

const std::string& Logger::fileDestinationIdentifier() {
    static const std::string identifier = "advancedLogger.fileDestination";
    return identifier;
}

const std::string& Logger::appendMarker() {
    static const std::string marker = "-- ** ** ** --";
    return marker;
}

const platform::URL& Logger::logFileURL() {
    // Under the container root of the process's run: a reset may give it another.
    static auto* url = new platform::PerProcess<platform::URL>([] {
        return platform::URL::fileURL(platform::Container::appGroup(SuiteIdentifier::appGroup()) / "console.log");
    });
    return url->get();
}

void Logger::start() {
    static std::mutex startMutex;
    std::lock_guard lock(startMutex);
    if (log().destination(fileDestinationIdentifier())) return;
    try {
        std::filesystem::path file = logFileURL().filePath();
        platform::PrivateFiles::prepareFile(file);
        auto destination = std::make_shared<RotatingFileDestination>(fileDestinationIdentifier(), file, maxFileSize,
                                                                     maxArchivedFiles, appendMarker());
        destination->setOutputLevel(AppEnvironment::current() == AppEnvironment::testflight ? LogLevel::debug
                                                                                            : LogLevel::info);
        log().add(std::move(destination));
    } catch (const std::exception& error) {
        platform::SystemLog::write(LogLevel::error, std::string("the log file cannot be opened: ") + error.what());
        return;
    }
    log().record(LogLevel::info, deviceBlock, "configureLogger()", __FILE__, __LINE__);
}

std::vector<platform::URL> Logger::getArchivedFileURLs() {
    std::vector<platform::URL> urls{logFileURL()};
    auto destination =
        std::dynamic_pointer_cast<RotatingFileDestination>(log().destination(fileDestinationIdentifier()));
    if (!destination) return urls;
    for (const auto& archive : destination->archivedFiles()) urls.push_back(platform::URL::fileURL(archive));
    return urls;
}

}  // namespace dorvane
