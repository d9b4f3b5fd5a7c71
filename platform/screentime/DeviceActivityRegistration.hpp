#pragma once
// One registered window as the stand-in system keeps it: the schedule, when it
// was registered, and how far its callbacks have been delivered. Internal to the
// device-activity stand-ins.
#include <map>
#include <optional>
#include <string>

#include "platform/screentime/DeviceActivitySchedule.hpp"

namespace platform {

struct DeviceActivityRegistration {
    static constexpr const char* area = "deviceActivities";

    DeviceActivitySchedule schedule;
    Date registeredAt;
    // Callbacks due at or before this moment have been delivered; none before the first delivery.
    std::optional<Date> deliveredThrough;

    void encode(KeyedEncoder& encoder) const;
    static DeviceActivityRegistration decode(const KeyedDecoder& decoder);

    // Every registration by name; unreadable state is logged and reads as none,
    // a damaged entry is logged and skipped.
    static std::map<std::string, DeviceActivityRegistration> all();
};

}  // namespace platform
