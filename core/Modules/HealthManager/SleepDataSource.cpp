#include "core/Modules/HealthManager/SleepDataSource.hpp"

#include "core/Modules/HealthManager/KnownSleepApp.hpp"
#include "platform/foundation/Bundle.hpp"
#include "shared/Localization.hpp"
#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

SleepDataSource SleepDataSource::thisApp() {
    return {"Dorvane", SuiteIdentifier::value()};
}

std::string SleepDataSource::displayName() const {
    auto key = KnownSleepApp::from(bundleIdentifier).displayNameKey();
    return key ? localized(*key) : name;
}

std::optional<platform::Image> SleepDataSource::icon() const {
    return platform::Image::named(KnownSleepApp::from(bundleIdentifier).imageName(), platform::Bundle::main());
}

void SleepDataSource::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("name", name);
    encoder.encode("bundleIdentifier", bundleIdentifier);
}

SleepDataSource SleepDataSource::decode(const platform::KeyedDecoder& decoder) {
    return {decoder.decode<std::string>("name"), decoder.decode<std::string>("bundleIdentifier")};
}

}  // namespace dorvane
