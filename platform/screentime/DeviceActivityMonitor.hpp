#pragma once
// The base of a device-activity monitor extension: the system calls these as a
// monitored window starts and ends (and before each edge when the window has a
// warning time), and as a usage event of a window reaches its threshold.
// Subclasses override what they need; the defaults do nothing. Called on the
// thread that delivers (see DeviceActivityDriver).
#include <compare>
#include <string>

#include "platform/screentime/DeviceActivitySchedule.hpp"

namespace platform {

// The name of one usage event of a monitored activity.
struct DeviceActivityEventName {
    explicit DeviceActivityEventName(std::string rawValue) : rawValue(std::move(rawValue)) {}
    std::string rawValue;
    auto operator<=>(const DeviceActivityEventName&) const = default;
};

class DeviceActivityMonitor {
public:
    virtual ~DeviceActivityMonitor() = default;
    virtual void intervalDidStart(const DeviceActivityName&) {}
    virtual void intervalDidEnd(const DeviceActivityName&) {}
    // Usage thresholds: the stand-in system registers no events, so it never calls
    // these two; they exist for monitors written against the full interface.
    virtual void eventDidReachThreshold(const DeviceActivityEventName&, const DeviceActivityName&) {}
    virtual void intervalWillStartWarning(const DeviceActivityName&) {}
    virtual void intervalWillEndWarning(const DeviceActivityName&) {}
    virtual void eventWillReachThresholdWarning(const DeviceActivityEventName&, const DeviceActivityName&) {}
};

}  // namespace platform
