#pragma once
// Registers an app's device-activity windows with the system. Registrations
// belong to the system, not to a process: they live in the shared Screen-Time
// state, outlive the process that made them and are seen by every process of
// the container. Usage thresholds are not offered. Thread-safe; a centre object
// is a cheap handle.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/screentime/DeviceActivitySchedule.hpp"

namespace platform {

class DeviceActivityCenter {
public:
    // Why a window was not registered.
    class MonitoringError : public std::runtime_error {
    public:
        enum class Code { excessiveActivities, intervalTooLong, intervalTooShort, invalidDateComponents, unauthorized };
        explicit MonitoringError(Code code);
        Code code() const { return code_; }
        // What the person or the developer can do about it.
        std::string recoverySuggestion() const;
        bool operator==(const MonitoringError& other) const { return code_ == other.code_; }

    private:
        Code code_;
    };

    // How many windows one app may have registered at once.
    static constexpr std::size_t maximumActivities = 20;
    // The shortest window the system monitors, in seconds.
    static constexpr double minimumIntervalLength = 15 * 60;

    // Registers (or replaces) the window under the name, from now on. Throws
    // MonitoringError: unauthorized unless the app is approved, invalidDateComponents
    // for an edge that is not a time of day, intervalTooShort for a window shorter
    // than 15 minutes, intervalTooLong for a warning longer than the window,
    // excessiveActivities past maximumActivities; or the injected error. Throws
    // ScreenTimeState::Error when the shared state cannot be written.
    void startMonitoring(const DeviceActivityName& name, const DeviceActivitySchedule& schedule);
    // Removes the named windows (names not registered are skipped), or all of them.
    // A failure of the shared state is logged.
    void stopMonitoring(const std::vector<DeviceActivityName>& names);
    void stopMonitoring();

    // The registered names, ascending; and the window of one name, none when it is
    // not registered. Unreadable state is logged and reads as nothing registered.
    std::vector<DeviceActivityName> activities() const;
    std::optional<DeviceActivitySchedule> schedule(const DeviceActivityName& name) const;
    // When monitoring of the named window began (its latest registration): the
    // anchor of a window that does not repeat. None when it is not registered.
    std::optional<Date> monitoringStartDate(const DeviceActivityName& name) const;
    // monitoringStartDate() of every registered window by name, from one read of the
    // shared state, for callers that ask about many windows at once. Unreadable state
    // is logged and reads as nothing registered; a damaged entry is logged and left out.
    std::map<std::string, Date> monitoringStartDates() const;

    // For tests: every later registration fails with this error until cleared.
    // Kept in the shared state.
    static void setInjectedMonitoringError(std::optional<MonitoringError::Code> code);
};

}  // namespace platform
