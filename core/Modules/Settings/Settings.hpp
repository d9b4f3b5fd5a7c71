#pragma once
// The user's settings over the app-group suite. Every getter reads the suite
// anew (a value another process wrote is seen on the next read); setters write
// at once. Some setters post a notification of Settings::NotificationName, only
// when the effective value changes, asynchronously on the main queue, with no
// object and no user info. Callable from any thread; no locks of its own.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Extensions/ColorTheme.hpp"
#include "core/Modules/HealthManager/SleepDataSource.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

class Settings {
public:
    // The app-group suite; stops the process when the system cannot make it.
    static const std::shared_ptr<platform::UserDefaults>& suite();

    struct NotificationName {
        static const std::string& startOfDayScreenTimeChanged();
        static const std::string& defaultScreenTimeGoalChanged();
        static const std::string& excludeFocusTimeChanged();
        static const std::string& defaultPickupGoalChanged();
        static const std::string& defaultTimeForBedChanged();
        static const std::string& defaultSleepTimeGoalChanged();
        static const std::string& colorThemeChanged();
        static const std::string& syncToCloudKitChanged();
        static const std::string& defaultSleepSourceDidChange();
    };

    // Seconds after midnight at which a screen-time day begins.
    static double startOfDayScreenTime();
    static void setStartOfDayScreenTime(double value);
    static double defaultScreenTimeGoal();  // seconds; 18000 when unset or out of range
    static void setDefaultScreenTimeGoal(double value);
    static bool dynamicScreenTimeGoal();
    static void setDynamicScreenTimeGoal(bool value);
    static std::optional<platform::Date> dayOfDynamicScreenTimeGoalUpdating();
    static void setDayOfDynamicScreenTimeGoalUpdating(std::optional<platform::Date> value);
    static bool excludeFocusTime();
    static void setExcludeFocusTime(bool value);
    static bool excludePendrickTime();
    static void setExcludePendrickTime(bool value);
    static std::int64_t defaultPickupGoal();  // 60 when unset or out of range
    static void setDefaultPickupGoal(std::int64_t value);
    static bool dynamicPickupGoal();
    static void setDynamicPickupGoal(bool value);
    static std::optional<platform::Date> dayOfDynamicPickupGoalUpdating();
    static void setDayOfDynamicPickupGoalUpdating(std::optional<platform::Date> value);
    // A time of day in seconds after the start of the day; 82800 (23:00) when unset.
    static double defaultTimeForBed();
    static void setDefaultTimeForBed(double value);
    static double defaultSleepTimeGoal();  // seconds; 28800 when unset or out of range
    static void setDefaultSleepTimeGoal(double value);
    static bool sleepTimeScheduleEnabled();
    static void setSleepTimeScheduleEnabled(bool value);

    static std::optional<FocusType> previousFocusTypePomodoro();
    static void setPreviousFocusTypePomodoro(std::optional<FocusType> value);
    static std::optional<FocusType> previousFocusTypeCountdown();
    static void setPreviousFocusTypeCountdown(std::optional<FocusType> value);
    static std::optional<FocusType> previousFocusTypeAddTime();
    static void setPreviousFocusTypeAddTime(std::optional<FocusType> value);
    // Absorbs the focus goal of older versions on read; the setter keeps the old
    // value under the previous-type key of its own kind.
    static FocusType defaultFocusType();
    static void setDefaultFocusType(const FocusType& value);
    static std::optional<std::string> defaultFocusTagId();
    static void setDefaultFocusTagId(std::optional<std::string> value);

    static SleepDataSource defaultSleepDataSource();  // the app itself when unset
    static void setDefaultSleepDataSource(const SleepDataSource& value);
    static bool syncToHealthKitSleepAnalysis();
    static void setSyncToHealthKitSleepAnalysis(bool value);
    static bool syncToCloudKit();
    static void setSyncToCloudKit(bool value);
    static std::optional<platform::Date> cloudKitLastSyncDate();
    static void setCloudKitLastSyncDate(std::optional<platform::Date> value);

    static ColorTheme colorTheme();
    static void setColorTheme(ColorTheme value);
    static bool weekStartsFromMonday();
    static void setWeekStartsFromMonday(bool value);
    // Unset: detected from the region's hour pattern and stored on first read.
    static bool using24HoursFormat();
    static void setUsing24HoursFormat(bool value);

    // This device's id, stamped on every stored record: computed once per process
    // from the suite, the keychain, the vendor identifier or a new UUID, and written
    // to whichever of suite and keychain lacks it; then served from memory.
    static std::string deviceId();
    // Replaces the id held in memory for the rest of the process; writes no store.
    static void setDeviceId(std::string value);

    // Copies the settings that versions before 3.4.1 kept in the standard
    // preferences into the suite, once, when lastVersion (the version that last
    // ran, such as "3.3.2") orders before "3.4.1". For the phone application's start.
    static void migrateDeprecatedValues(const std::string& lastVersion);

    // Exchanged with the maker's clock app.
    static std::optional<platform::Date> pendrickInActiveTime();
    static void resetPendrickInActiveTime();
    static std::optional<std::string> dorvaneFocusStatus();
    // Also stamps "Dorvane.focusStatus.timestamp" with the current time (seconds since 1970).
    static void setDorvaneFocusStatus(std::optional<std::string> value);
};

}  // namespace dorvane
