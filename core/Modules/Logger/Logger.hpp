#pragma once
// The log file of the phone application: "console.log" in the app-group
// container, archived at 2 MiB with 3 archives kept. Only the phone application
// calls start(); until then (and in every other process) log() writes nothing.
// Callable from any thread.
#include <string>
#include <vector>

#include "core/Modules/Logger/AppEnvironment.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "platform/foundation/URL.hpp"

namespace dorvane {

class Logger {
public:
    static const std::string& fileDestinationIdentifier();  // "advancedLogger.fileDestination"
    static constexpr std::size_t maxFileSize = 2 * 1024 * 1024;
    static constexpr std::size_t maxArchivedFiles = 3;
    static const std::string& appendMarker();  // "-- ** ** ** --"

    // "<app-group container>/console.log", made once per process.
    static const platform::URL& logFileURL();

    // Creates the file when missing, adds the file destination to log() (output
    // level debug in TestFlight builds, info otherwise), writes the marker line and
    // then the device block at info level. Once per process: a later call changes
    // nothing. A file that cannot be opened is reported to the system log and
    // leaves log() without a destination.
    static void start();

    // The current file first, then the archives the file destination reports,
    // newest first; only the current file when log() has no file destination.
    static std::vector<platform::URL> getArchivedFileURLs();
};

}  // namespace dorvane
