#pragma once
// The base of a device-activity monitor extension: the system calls these as a
// monitored window starts and ends (and before each edge when the window has a
// warning time). Subclasses override what they need; the defaults do nothing.
// Called on the thread that delivers (see DeviceActivityDriver).
#include "platform/screentime/DeviceActivitySchedule.hpp"

namespace platform {

class DeviceActivityMonitor {
public:
    virtual ~DeviceActivityMonitor() = default;
    virtual void intervalDidStart(const DeviceActivityName&) {}
    virtual void intervalDidEnd(const DeviceActivityName&) {}
    virtual void intervalWillStartWarning(const DeviceActivityName&) {}
    virtual void intervalWillEndWarning(const DeviceActivityName&) {}
};

}  // namespace platform
