#include "core/Modules/HealthManager/SleepDataSource.hpp"

#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

SleepDataSource SleepDataSource::thisApp() { return {"Dorvane", SuiteIdentifier::value()}; }

void SleepDataSource::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("name", name);
    encoder.encode("bundleIdentifier", bundleIdentifier);
}

SleepDataSource SleepDataSource::decode(const platform::KeyedDecoder& decoder) {
    return {decoder.decode<std::string>("name"), decoder.decode<std::string>("bundleIdentifier")};
}

}  // namespace dorvane
