#include "platform/screentime/DeviceActivityRegistration.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/screentime/ScreenTimeState.hpp"

namespace platform {

void DeviceActivityRegistration::encode(KeyedEncoder& encoder) const {
    encoder.encode("schedule", schedule);
    encoder.encode("registeredAt", registeredAt);
    encoder.encodeIfPresent("deliveredThrough", deliveredThrough);
}

DeviceActivityRegistration DeviceActivityRegistration::decode(const KeyedDecoder& decoder) {
    return {decoder.decode<DeviceActivitySchedule>("schedule"), decoder.decode<Date>("registeredAt"),
            decoder.decodeIfPresent<Date>("deliveredThrough")};
}

std::map<std::string, DeviceActivityRegistration> DeviceActivityRegistration::all() {
    std::map<std::string, DeviceActivityRegistration> registrations;
    try {
        ScreenTimeState::transaction([&](const ScreenTimeState::Transaction& state) {
            for (const auto& [name, value] : state.all(area)) {
                try {
                    registrations.emplace(name, decodeFromJSON<DeviceActivityRegistration>(value));
                } catch (const DecodingError& error) {
                    SystemLog::write(LogLevel::error, "DeviceActivity: damaged " + name + ": " + error.what());
                }
            }
        });
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, std::string("DeviceActivity: cannot read registrations: ") + error.what());
    }
    return registrations;
}

}  // namespace platform
