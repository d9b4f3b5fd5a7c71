#include <cctype>
#include <functional>
#include <string_view>
#include <vector>

#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/DefaultsKey.hpp"
#include "platform/foundation/ProcessReset.hpp"

namespace dorvane {
namespace {

using platform::DefaultsKey;
using platform::UserDefaults;

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Orders texts as versions are read: runs of digits compare as numbers ("3.10"
// after "3.4.1"), other characters one by one; a text that is the start of the
// other orders first ("3.4" before "3.4.1"). Negative, zero or positive.
int compareNumerically(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t startA = i, startB = j;
            while (i < a.size() && isDigit(a[i])) ++i;
            while (j < b.size() && isDigit(b[j])) ++j;
            std::string_view runA = a.substr(startA, i - startA), runB = b.substr(startB, j - startB);
            while (runA.size() > 1 && runA.front() == '0') runA.remove_prefix(1);
            while (runB.size() > 1 && runB.front() == '0') runB.remove_prefix(1);
            if (runA.size() != runB.size()) return runA.size() < runB.size() ? -1 : 1;
            if (int order = runA.compare(runB)) return order < 0 ? -1 : 1;
        } else {
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
            ++i;
            ++j;
        }
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// One legacy key of the standard preferences and the suite key it moves to; the
// write goes straight to the key (no setter, no notification).
template <class T>
std::function<void()> legacyCopy(const char* legacyName, const char* suiteName, T defaultValue) {
    auto legacy = std::make_shared<DefaultsKey<T>>(legacyName, defaultValue, UserDefaults::standard());
    auto target = std::make_shared<DefaultsKey<T>>(suiteName, defaultValue, Settings::suite());
    return [legacy, target] { target->set(legacy->get()); };
}

// Made on first use, in the order the copies run; made again after a process
// reset, which may have named another main bundle (whose suite is the standard one).
const std::vector<std::function<void()>>& copies() {
    static auto* rows = new platform::PerProcess<std::vector<std::function<void()>>>([] {
        return std::vector<std::function<void()>>{
            legacyCopy<double>("SettingsModule.defaultFocusGoal", "SettingsModule.defaultFocusGoal", 1500),
            legacyCopy<std::optional<FocusType>>("SettingsModule.previousFocusTypePomodoro",
                                                 "SettingsModule.previousFocusTypePomodoro.inSuite", std::nullopt),
            legacyCopy<std::optional<FocusType>>("SettingsModule.previousFocusTypeCountdown",
                                                 "SettingsModule.previousFocusTypeCountdown.inSuite", std::nullopt),
            legacyCopy<std::optional<FocusType>>("SettingsModule.previousFocusTypeAddTime",
                                                 "SettingsModule.previousFocusTypeAddTime.inSuite", std::nullopt),
            legacyCopy<FocusType>("SettingsModule.defaultFocusType", "SettingsModule.defaultFocusType.inSuite",
                                  FocusType::defaultType()),
            legacyCopy<std::optional<std::string>>("SettingsModule.defaultFocusTag",
                                                   "SettingsModule.defaultFocusTag.inSuite", std::nullopt),
            legacyCopy<std::optional<SleepDataSource>>("SettingsModule.defaultSleepDataSource",
                                                       "SettingsModule.defaultSleepDataSource.inSuite", std::nullopt),
            legacyCopy<bool>("SettingsModule.syncToHealthKitSleepAnalysis",
                             "SettingsModule.syncToHealthKitSleepAnalysis.inSuite", true),
            legacyCopy<bool>("SettingsModule.syncToCloudKit", "SettingsModule.syncToCloudKit.inSuite", true),
            legacyCopy<std::optional<platform::Date>>("SettingsModule.cloudKitLastSyncDate",
                                                      "SettingsModule.cloudKitLastSyncDate.inSuite", std::nullopt),
            legacyCopy<std::optional<std::string>>("SettingsModule.deviceId", "SettingsModule.deviceId.inSuite",
                                                   std::nullopt),
            legacyCopy<bool>("SettingsModule.weekStartsFromMonday", "SettingsModule.weekStartsFromMonday.inSuite",
                             true),
            legacyCopy<std::optional<bool>>("SettingsModule.using24HoursFormat",
                                            "SettingsModule.using24HoursFormat.inSuite", std::nullopt),
        };
    });
    return rows->get();
}

const DefaultsKey<bool>& migratedKey() {
    static auto* key = new platform::PerProcess<std::shared_ptr<const DefaultsKey<bool>>>([] {
        return std::make_shared<const DefaultsKey<bool>>("SettingsModule.migrateDeprecatedValueToSuite", false,
                                                         UserDefaults::standard());
    });
    return *key->get();
}

}  // namespace

void Settings::migrateDeprecatedValues(const std::string& lastVersion) {
    if (compareNumerically(lastVersion, "3.4.1") >= 0) return;
    if (migratedKey().get()) return;
    for (const auto& row : copies()) row();
    // Last, so that a run cut short copies again next time.
    migratedKey().set(true);
}

}  // namespace dorvane
