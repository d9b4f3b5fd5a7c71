#include <mutex>
#include <optional>

#include "core/Modules/Logger/Log.hpp"
#include "core/Modules/Settings/Keychain.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/DefaultsKey.hpp"
#include "platform/foundation/ProcessReset.hpp"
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

// The identifier of this run of the process: computed on its first use, and again
// on the first use after a process reset.
std::mutex heldMutex;
std::optional<std::string> held;  // guarded by heldMutex

// Computes the identifier unless it is held; the caller holds heldMutex (the stores
// are read and written once, whichever thread asks first).
void computeOnce() {
    [[maybe_unused]] static const bool resettable = (platform::ProcessReset::add([] {
                                                         std::lock_guard lock(heldMutex);
                                                         held.reset();
                                                     }),
                                                     true);
    if (!held) held = computeDeviceId();
}

}  // namespace

std::string Settings::deviceId() {
    std::lock_guard lock(heldMutex);
    computeOnce();
    return *held;
}

void Settings::setDeviceId(std::string value) {
    std::lock_guard lock(heldMutex);
    computeOnce();  // as a first read would: the stores get their copy all the same
    held = std::move(value);
}

}  // namespace dorvane
