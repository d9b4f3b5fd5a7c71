#include <mutex>

#include "core/Modules/Logger/Log.hpp"
#include "core/Modules/Settings/Keychain.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/DefaultsKey.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/foundation/UUID.hpp"

namespace dorvane {
namespace {

const platform::DefaultsKey<std::optional<std::string>>& deviceIdKey() {
    static const platform::DefaultsKey<std::optional<std::string>> key("SettingsModule.deviceId.inSuite", std::nullopt,
                                                                       Settings::suite());
    return key;
}

// The suite wins over the keychain, both over the vendor identifier; neither
// store's existing value is ever overwritten here.
std::string computeDeviceId() {
    std::string id;
    if (auto stored = deviceIdKey().get()) {
        id = *stored;
    } else if (auto kept = Keychain::get(Keychain::Key::deviceId)) {
        id = *kept;
    } else if (auto vendor = platform::SystemInfo::identifierForVendor()) {
        id = vendor->uuidString();
    } else {
        log().error("identifierForVendor is nil, will use random UUID");
        id = platform::UUID::make().uuidString();
    }
    if (!deviceIdKey().get()) deviceIdKey().set(id);
    if (!Keychain::get(Keychain::Key::deviceId)) Keychain::set(Keychain::Key::deviceId, id);
    return id;
}

std::once_flag computed;
std::mutex heldMutex;
std::string held;  // guarded by heldMutex; set once `computed` ran

void computeOnce() {
    std::call_once(computed, [] {
        std::string id = computeDeviceId();
        std::lock_guard lock(heldMutex);
        held = std::move(id);
    });
}

}  // namespace

std::string Settings::deviceId() {
    computeOnce();
    std::lock_guard lock(heldMutex);
    return held;
}

void Settings::setDeviceId(std::string value) {
    computeOnce();  // as a first read would: the stores get their copy all the same
    std::lock_guard lock(heldMutex);
    held = std::move(value);
}

}  // namespace dorvane
