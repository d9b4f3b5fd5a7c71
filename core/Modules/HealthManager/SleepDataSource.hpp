#pragma once
// Where the sleep of the statistics comes from: the app itself or another app
// writing sleep analysis to the health store. Plain value; stored in the settings
// with the keys "name" and "bundleIdentifier".
#include <string>

#include "platform/foundation/KeyedCoding.hpp"

namespace dorvane {

struct SleepDataSource {
    std::string name;
    std::string bundleIdentifier;

    // The app itself, the default choice: name "Dorvane", the suite identifier.
    static SleepDataSource thisApp();

    bool operator==(const SleepDataSource&) const = default;
    void encode(platform::KeyedEncoder& encoder) const;
    static SleepDataSource decode(const platform::KeyedDecoder& decoder);
};

}  // namespace dorvane
