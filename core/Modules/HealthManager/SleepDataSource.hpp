#pragma once
// Where the sleep of the statistics comes from: the app itself or another app
// writing sleep analysis to the health store, with the name and icon it is shown
// with; and the sleep intervals of one source. Plain values; a source is stored in
// the settings with the keys "name" and "bundleIdentifier".
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/KeyedCoding.hpp"
#include "platform/graphics/Image.hpp"

namespace dorvane {

struct SleepDataSource {
    std::string name;
    std::string bundleIdentifier;

    // The app itself, the default choice: name "Dorvane", the suite identifier.
    static SleepDataSource thisApp();

    // A known sleep app's localised name ("Sleep.App.Pillow"); for the clock and for
    // unknown apps, `name` as it is.
    std::string displayName() const;
    // The known app's image from the running app's resources (Bundle::main());
    // none when the app ships no such image.
    std::optional<platform::Image> icon() const;

    bool operator==(const SleepDataSource&) const = default;
    void encode(platform::KeyedEncoder& encoder) const;
    static SleepDataSource decode(const platform::KeyedDecoder& decoder);
};

// The asleep intervals one source wrote, newest first.
struct SleepDataWithDataSource {
    SleepDataSource dataSource;
    std::vector<platform::DateInterval> sleeps;
};

}  // namespace dorvane
