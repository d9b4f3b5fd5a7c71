/*
 * Checks Settings::migrateDeprecatedValues, which copies legacy values from the standard user
 * defaults into the Settings suite when the last run version is below 3.4.1. It then sets a flag
 * in the standard defaults so it copies only once. The copy bypasses the setters and their
 * notifications and leaves the legacy keys untouched. Keys that have no legacy value get their
 * defaults written or their stale suite entries removed. Each test writes legacy values through
 * DefaultsKey, calls the migration, and inspects both stores and the Settings getters.
 */
#include <gtest/gtest.h>

#include "core/Modules/Settings/Keychain.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DefaultsKey.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using dorvane::FocusType;
using dorvane::Settings;
using dorvane::SleepDataSource;
using platform::Date;
using platform::PropertyList;
using platform::UserDefaults;

namespace {

// Key in the standard defaults that records the migration as done; while it is set, the migration
// copies nothing.
const char* kFlag = "SettingsModule.migrateDeprecatedValueToSuite";

class SettingsMigrationTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::Bundle::setMain(platform::Bundle("app.dorvane", {}));  // the phone application
        // The standard defaults hold the legacy values and the suite receives the migrated ones;
        // both are kept as shared handles for the checks.
        standard = UserDefaults::standard();
        suite = Settings::suite();
    }
    // Writes a legacy value in the typed form older versions wrote.
    template <class T>
    void legacy(const std::string& key, const T& value) {
        // Writes through a typed DefaultsKey, so the stored form is the one DefaultsKey produces
        // for T rather than a hand-built property list.
        platform::DefaultsKey<T>(key, value, standard).set(value);
    }
    void clear(UserDefaults& suite) {
        // Removes every suite key, so each case starts without migrated values.
        for (const auto& [key, value] : suite.dictionaryRepresentation()) suite.removeObject(key);
    }
    std::shared_ptr<UserDefaults> standard;
    std::shared_ptr<UserDefaults> suite;
};

}  // namespace

TEST_F(SettingsMigrationTests, RunsOnlyForVersionsBefore341) {
    struct Case {
        const char* lastVersion;
        bool migrates;
    } cases[] = {
        {"3.3.9", true},  {"3.4", true},    {"3.3.2", true}, {"2.10.1", true},  {"3.4.0", true},
        {"3.4.1", false}, {"3.4.2", false}, {"3.10", false}, {"3.4.10", false}, {"4", false},
    };
    for (const auto& c : cases) {
        clear(*suite);
        // The flag left by an earlier case would block the migration, so it is cleared before each
        // case along with the suite.
        standard->removeObject(kFlag);
        legacy<double>("SettingsModule.defaultFocusGoal", 900);

        Settings::migrateDeprecatedValues(c.lastVersion);

        if (c.migrates) {
            EXPECT_EQ(suite->object("SettingsModule.defaultFocusGoal"), PropertyList(900.0)) << c.lastVersion;
            EXPECT_EQ(standard->object(kFlag), PropertyList(true)) << c.lastVersion;
        } else {
            // Without migration, the suite stays empty and no flag is written.
            EXPECT_TRUE(suite->dictionaryRepresentation().empty()) << c.lastVersion;
            EXPECT_FALSE(standard->object(kFlag)) << c.lastVersion;
        }
    }
}

TEST_F(SettingsMigrationTests, CopiesEveryKeyOnceWithoutSettersOrNotifications) {
    const auto pomodoro = FocusType::pomodoro(3000, 600, 3, 900, false);
    legacy<double>("SettingsModule.defaultFocusGoal", 0);  // 0: the copied focus type stays
    legacy<FocusType>("SettingsModule.previousFocusTypePomodoro", pomodoro);
    legacy<FocusType>("SettingsModule.previousFocusTypeCountdown", FocusType::countdown(600));
    legacy<FocusType>("SettingsModule.previousFocusTypeAddTime", FocusType::addTime());
    legacy<FocusType>("SettingsModule.defaultFocusType", FocusType::countdown(2700));
    legacy<std::string>("SettingsModule.defaultFocusTag", "tag-1");
    legacy<SleepDataSource>("SettingsModule.defaultSleepDataSource", SleepDataSource{"Sleep++", "com.example.sleep"});
    legacy<bool>("SettingsModule.syncToHealthKitSleepAnalysis", false);
    legacy<bool>("SettingsModule.syncToCloudKit", false);
    legacy<Date>("SettingsModule.cloudKitLastSyncDate", Date(1234));
    legacy<std::string>("SettingsModule.deviceId", "LEGACY-DEVICE");
    legacy<bool>("SettingsModule.weekStartsFromMonday", false);
    legacy<bool>("SettingsModule.using24HoursFormat", true);
    platform::Locale::setCurrent(platform::Locale("en_US"));  // a detected format would be 12-hour
    auto legacyBefore = standard->dictionaryRepresentation();

    int posted = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        Settings::NotificationName::syncToCloudKitChanged(), nullptr, [&](const platform::Notification&) { ++posted; });
    Settings::migrateDeprecatedValues("3.3.2");
    // Drains anything queued on the main run loop so that a deferred post would also be counted.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(posted, 0);

    EXPECT_EQ(suite->object("SettingsModule.defaultFocusGoal"), PropertyList(0.0));
    EXPECT_EQ(Settings::previousFocusTypePomodoro(), pomodoro);
    EXPECT_EQ(Settings::previousFocusTypeCountdown(), FocusType::countdown(600));
    EXPECT_EQ(Settings::previousFocusTypeAddTime(), FocusType::addTime());
    EXPECT_EQ(Settings::defaultFocusType(), FocusType::countdown(2700));
    EXPECT_EQ(Settings::defaultFocusTagId(), "tag-1");
    EXPECT_EQ(Settings::defaultSleepDataSource(), (SleepDataSource{"Sleep++", "com.example.sleep"}));
    EXPECT_FALSE(Settings::syncToHealthKitSleepAnalysis());
    EXPECT_FALSE(Settings::syncToCloudKit());
    EXPECT_EQ(Settings::cloudKitLastSyncDate(), Date(1234));
    // Here the suite key carries the ".inSuite" suffix, while the focus goal above is stored under
    // its bare legacy name.
    EXPECT_EQ(suite->object("SettingsModule.deviceId.inSuite"), PropertyList("LEGACY-DEVICE"));
    EXPECT_FALSE(Settings::weekStartsFromMonday());
    // True even though the en_US locale just set would detect a 12-hour format, so the value comes
    // from the copy.
    EXPECT_TRUE(Settings::using24HoursFormat());
    // The setter bookkeeping did not run: no previous type was kept for the default one.
    EXPECT_EQ(suite->dictionaryRepresentation().size(), 13u);

    // The legacy keys stay as they were; only the flag joined them.
    auto legacyAfter = standard->dictionaryRepresentation();
    // Erasing the flag removes exactly one key; what remains must equal the legacy dictionary from
    // before the call.
    EXPECT_EQ(legacyAfter.erase(kFlag), 1u);
    EXPECT_EQ(legacyAfter, legacyBefore);

    // Once: a later call with an old version copies nothing.
    legacy<std::string>("SettingsModule.defaultFocusTag", "tag-2");
    Settings::migrateDeprecatedValues("3.3.2");
    // The flag from the first call stops the second copy, so the suite keeps "tag-1".
    EXPECT_EQ(Settings::defaultFocusTagId(), "tag-1");
}

TEST_F(SettingsMigrationTests, UnsetLegacyKeysWriteTheirDefaults) {
    suite->set("SettingsModule.defaultFocusTag.inSuite", "stale-tag");
    suite->set("SettingsModule.deviceId.inSuite", "stale-device");
    suite->set("SettingsModule.cloudKitLastSyncDate.inSuite", Date(5));
    suite->set("SettingsModule.syncToCloudKit.inSuite", false);
    suite->set("SettingsModule.weekStartsFromMonday.inSuite", false);
    dorvane::Keychain::set(dorvane::Keychain::Key::deviceId, "KEYCHAIN-DEVICE");

    // No legacy values exist in the standard defaults, and "3.4" is below 3.4.1, so every key
    // takes its default path.
    Settings::migrateDeprecatedValues("3.4");

    EXPECT_EQ(suite->object("SettingsModule.defaultFocusGoal"), PropertyList(1500.0));
    // Keys with no default are removed from the suite, overriding the stale values set above.
    for (const char* removed :
         {"SettingsModule.defaultFocusTag.inSuite", "SettingsModule.deviceId.inSuite",
          "SettingsModule.cloudKitLastSyncDate.inSuite", "SettingsModule.using24HoursFormat.inSuite",
          "SettingsModule.previousFocusTypePomodoro.inSuite", "SettingsModule.defaultSleepDataSource.inSuite"})
        EXPECT_FALSE(suite->object(removed)) << removed;
    // These three flags default to true, replacing the stale false values.
    for (const char* flag : {"SettingsModule.syncToHealthKitSleepAnalysis.inSuite",
                             "SettingsModule.syncToCloudKit.inSuite", "SettingsModule.weekStartsFromMonday.inSuite"})
        EXPECT_EQ(suite->object(flag), PropertyList(true)) << flag;
    EXPECT_TRUE(suite->object("SettingsModule.defaultFocusType.inSuite"));

    // The copied goal of 1500 is then absorbed into the default focus type.
    EXPECT_EQ(Settings::defaultFocusType(), FocusType::countdown(1500));
    EXPECT_EQ(suite->object("SettingsModule.defaultFocusGoal"), PropertyList(0.0));
    // The removed device id comes back from the keychain and is written to the suite.
    EXPECT_EQ(Settings::deviceId(), "KEYCHAIN-DEVICE");
    EXPECT_EQ(suite->object("SettingsModule.deviceId.inSuite"), PropertyList("KEYCHAIN-DEVICE"));
}
