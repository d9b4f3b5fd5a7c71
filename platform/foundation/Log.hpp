#pragma once
// The stand-in system's console: where the platform layer reports what it
// swallowed (an undecodable stored value, a failed write). Thread-safe. Tests
// install a sink to look at what was reported.
#include <functional>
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

}  // namespace platform
