#include "core/Modules/Settings/Keychain.hpp"

#include "core/Modules/Logger/Log.hpp"
#include "platform/foundation/Keychain.hpp"
#include "shared/SuiteIdentifier.hpp"

namespace dorvane {
namespace {

constexpr auto kAccessibility = platform::Keychain::Accessibility::afterFirstUnlock;

}  // namespace

std::optional<Keychain::Key> Keychain::Key::fromRawValue(std::string_view rawValue) {
    if (rawValue == "deviceId") return Key(deviceId);
    return std::nullopt;
}

const char* Keychain::Key::rawValue() const {
    switch (value_) {
        case deviceId:
            return "deviceId";
    }
    return "deviceId";
}

std::optional<platform::Data> Keychain::getData(Key key) {
    try {
        return platform::Keychain::item(SuiteIdentifier::value(), key.rawValue());
    } catch (const platform::KeychainError& error) {
        log().debug([&] { return std::string("keychain read of ") + key.rawValue() + " failed: " + error.what(); });
        return std::nullopt;
    }
}

void Keychain::setData(Key key, const std::optional<platform::Data>& value) {
    try {
        if (value) {
            platform::Keychain::setItem(SuiteIdentifier::value(), key.rawValue(), *value, kAccessibility);
        } else {
            platform::Keychain::removeItem(SuiteIdentifier::value(), key.rawValue());
        }
    } catch (const platform::KeychainError& error) {
        log().debug([&] { return std::string("keychain write of ") + key.rawValue() + " failed: " + error.what(); });
    }
}

std::optional<std::string> Keychain::get(Key key) {
    auto data = getData(key);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

void Keychain::set(Key key, const std::optional<std::string>& value) {
    if (!value) return setData(key, std::nullopt);
    setData(key, platform::Data(value->begin(), value->end()));
}

}  // namespace dorvane
