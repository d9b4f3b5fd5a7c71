#include "core/Modules/Settings/Settings.hpp"

#include "platform/foundation/DefaultsKey.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/SettableGoals.hpp"

namespace dorvane {

using platform::Date;
using platform::DefaultsKey;

// The same app-group suite the widget-shared library opens (one suite object per
// name in a process); the process stops when the system cannot make it.
const std::shared_ptr<platform::UserDefaults>& Settings::suite() { return appGroupSuite(); }

#define DORVANE_NOTIFICATION_NAME(member)                                                         \
    const std::string& Settings::NotificationName::member() {                                     \
        static const std::string name = std::string("Settings.NotificationName.") + #member;      \
        return name;                                                                              \
    }
DORVANE_NOTIFICATION_NAME(startOfDayScreenTimeChanged)
DORVANE_NOTIFICATION_NAME(defaultScreenTimeGoalChanged)
DORVANE_NOTIFICATION_NAME(excludeFocusTimeChanged)
DORVANE_NOTIFICATION_NAME(defaultPickupGoalChanged)
DORVANE_NOTIFICATION_NAME(defaultTimeForBedChanged)
DORVANE_NOTIFICATION_NAME(defaultSleepTimeGoalChanged)
DORVANE_NOTIFICATION_NAME(colorThemeChanged)
DORVANE_NOTIFICATION_NAME(syncToCloudKitChanged)
DORVANE_NOTIFICATION_NAME(defaultSleepSourceDidChange)
#undef DORVANE_NOTIFICATION_NAME

namespace {

// Posted after the setter has returned, on the main queue.
void postLater(const std::string& name) {
    platform::DispatchQueue::main()->async([name] { platform::NotificationCenter::defaultCenter().post(name); });
}

// A key object made once per process, on its member's first use.
#define DORVANE_SETTINGS_KEY(function, type, name, defaultValue)            \
    const DefaultsKey<type>& function() {                                  \
        static const DefaultsKey<type> key(name, defaultValue, Settings::suite()); \
        return key;                                                        \
    }

using OptionalDouble = std::optional<double>;
using OptionalBool = std::optional<bool>;
using OptionalInt = std::optional<std::int64_t>;
using OptionalDate = std::optional<Date>;
using OptionalString = std::optional<std::string>;
using OptionalFocusType = std::optional<FocusType>;
using OptionalSleepSource = std::optional<SleepDataSource>;

DORVANE_SETTINGS_KEY(startOfDayScreenTimeKey, double, "SettingsModule.startOfDayScreenTime", 0)
DORVANE_SETTINGS_KEY(defaultScreenTimeGoalKey, OptionalDouble, "SettingsModule.defaultScreenTimeGoal", std::nullopt)
DORVANE_SETTINGS_KEY(dynamicScreenTimeGoalKey, OptionalBool, "SettingsModule.dynamicScreenTimeGoal", std::nullopt)
DORVANE_SETTINGS_KEY(dayOfDynamicScreenTimeGoalUpdatingKey, OptionalDate,
                     "SettingsModule.dayOfDynamicScreenTimeGoalUpdating", std::nullopt)
DORVANE_SETTINGS_KEY(excludeFocusTimeKey, bool, "SettingsModule.excludeFocusTime", true)
DORVANE_SETTINGS_KEY(excludePendrickTimeKey, bool, "SettingsModule.excludePendrickTime", true)
DORVANE_SETTINGS_KEY(defaultPickupGoalKey, OptionalInt, "SettingsModule.defaultPickupGoal", std::nullopt)
DORVANE_SETTINGS_KEY(dynamicPickupGoalKey, OptionalBool, "SettingsModule.dynamicPickupGoal", std::nullopt)
DORVANE_SETTINGS_KEY(dayOfDynamicPickupGoalUpdatingKey, OptionalDate, "SettingsModule.dayOfDynamicPickupGoalUpdating",
                     std::nullopt)
DORVANE_SETTINGS_KEY(defaultTimeForBedKey, double, "SettingsModule.defaultTimeForBed", 82800)
DORVANE_SETTINGS_KEY(defaultSleepTimeGoalKey, double, "SettingsModule.defaultSleepTimeGoal", 28800)
DORVANE_SETTINGS_KEY(sleepTimeScheduleEnabledKey, bool, "SettingsModule.sleepTimeScheduleEnabled", false)
DORVANE_SETTINGS_KEY(previousFocusTypePomodoroKey, OptionalFocusType, "SettingsModule.previousFocusTypePomodoro.inSuite",
                     std::nullopt)
DORVANE_SETTINGS_KEY(previousFocusTypeCountdownKey, OptionalFocusType,
                     "SettingsModule.previousFocusTypeCountdown.inSuite", std::nullopt)
DORVANE_SETTINGS_KEY(previousFocusTypeAddTimeKey, OptionalFocusType, "SettingsModule.previousFocusTypeAddTime.inSuite",
                     std::nullopt)
// The default is the process default of the moment the key object is made.
DORVANE_SETTINGS_KEY(defaultFocusTypeKey, FocusType, "SettingsModule.defaultFocusType.inSuite",
                     FocusType::defaultType())
DORVANE_SETTINGS_KEY(legacyDefaultFocusGoalKey, double, "SettingsModule.defaultFocusGoal", 1500)
DORVANE_SETTINGS_KEY(defaultFocusTagIdKey, OptionalString, "SettingsModule.defaultFocusTag.inSuite", std::nullopt)
DORVANE_SETTINGS_KEY(defaultSleepDataSourceKey, OptionalSleepSource, "SettingsModule.defaultSleepDataSource.inSuite",
                     std::nullopt)
DORVANE_SETTINGS_KEY(syncToHealthKitSleepAnalysisKey, bool, "SettingsModule.syncToHealthKitSleepAnalysis.inSuite", true)
DORVANE_SETTINGS_KEY(syncToCloudKitKey, bool, "SettingsModule.syncToCloudKit.inSuite", true)
DORVANE_SETTINGS_KEY(cloudKitLastSyncDateKey, OptionalDate, "SettingsModule.cloudKitLastSyncDate.inSuite", std::nullopt)
DORVANE_SETTINGS_KEY(colorThemeKey, std::string, "SettingsModule.colorTheme", "system")
DORVANE_SETTINGS_KEY(weekStartsFromMondayKey, bool, "SettingsModule.weekStartsFromMonday.inSuite", true)
DORVANE_SETTINGS_KEY(using24HoursFormatKey, OptionalBool, "SettingsModule.using24HoursFormat.inSuite", std::nullopt)
DORVANE_SETTINGS_KEY(pendrickInActiveTimeKey, OptionalDate, "Pendrick.clockInActive", std::nullopt)
DORVANE_SETTINGS_KEY(dorvaneFocusStatusKey, OptionalString, "Dorvane.focusStatus", std::nullopt)
DORVANE_SETTINGS_KEY(dorvaneFocusStatusTimestampKey, double, "Dorvane.focusStatus.timestamp", 0)
#undef DORVANE_SETTINGS_KEY

// Stores the new value and posts when it differs from the previous effective value.
template <class Value, class Read, class Write>
void setNotifying(const Value& value, Read read, Write write, const std::string& notification) {
    Value previous = read();
    write(value);
    if (!(previous == value)) postLater(notification);
}

}  // namespace

double Settings::startOfDayScreenTime() { return startOfDayScreenTimeKey().get(); }
void Settings::setStartOfDayScreenTime(double value) {
    setNotifying(value, startOfDayScreenTime, [](double v) { startOfDayScreenTimeKey().set(v); },
                 NotificationName::startOfDayScreenTimeChanged());
}

double Settings::defaultScreenTimeGoal() {
    // A stored goal no one can set (a damaged suite's) reads as unset.
    auto goal = defaultScreenTimeGoalKey().get();
    return goal && goals::isSettableDuration(*goal) ? *goal : 18000;
}
void Settings::setDefaultScreenTimeGoal(double value) {
    setNotifying(value, defaultScreenTimeGoal, [](double v) { defaultScreenTimeGoalKey().set(v); },
                 NotificationName::defaultScreenTimeGoalChanged());
}

bool Settings::dynamicScreenTimeGoal() { return dynamicScreenTimeGoalKey().get().value_or(false); }
void Settings::setDynamicScreenTimeGoal(bool value) { dynamicScreenTimeGoalKey().set(value); }

std::optional<Date> Settings::dayOfDynamicScreenTimeGoalUpdating() {
    return dayOfDynamicScreenTimeGoalUpdatingKey().get();
}
void Settings::setDayOfDynamicScreenTimeGoalUpdating(std::optional<Date> value) {
    dayOfDynamicScreenTimeGoalUpdatingKey().set(value);
}

bool Settings::excludeFocusTime() { return excludeFocusTimeKey().get(); }
void Settings::setExcludeFocusTime(bool value) {
    setNotifying(value, excludeFocusTime, [](bool v) { excludeFocusTimeKey().set(v); },
                 NotificationName::excludeFocusTimeChanged());
}

bool Settings::excludePendrickTime() { return excludePendrickTimeKey().get(); }
void Settings::setExcludePendrickTime(bool value) { excludePendrickTimeKey().set(value); }

std::int64_t Settings::defaultPickupGoal() {
    auto goal = defaultPickupGoalKey().get();
    return goal && goals::isSettablePickups(*goal) ? *goal : 60;
}
void Settings::setDefaultPickupGoal(std::int64_t value) {
    setNotifying(value, defaultPickupGoal, [](std::int64_t v) { defaultPickupGoalKey().set(v); },
                 NotificationName::defaultPickupGoalChanged());
}

bool Settings::dynamicPickupGoal() { return dynamicPickupGoalKey().get().value_or(false); }
void Settings::setDynamicPickupGoal(bool value) { dynamicPickupGoalKey().set(value); }

std::optional<Date> Settings::dayOfDynamicPickupGoalUpdating() { return dayOfDynamicPickupGoalUpdatingKey().get(); }
void Settings::setDayOfDynamicPickupGoalUpdating(std::optional<Date> value) {
    dayOfDynamicPickupGoalUpdatingKey().set(value);
}

double Settings::defaultTimeForBed() { return defaultTimeForBedKey().get(); }
void Settings::setDefaultTimeForBed(double value) {
    setNotifying(value, defaultTimeForBed, [](double v) { defaultTimeForBedKey().set(v); },
                 NotificationName::defaultTimeForBedChanged());
}

double Settings::defaultSleepTimeGoal() {
    double goal = defaultSleepTimeGoalKey().get();
    return goals::isSettableDuration(goal) ? goal : 28800;
}
void Settings::setDefaultSleepTimeGoal(double value) {
    setNotifying(value, defaultSleepTimeGoal, [](double v) { defaultSleepTimeGoalKey().set(v); },
                 NotificationName::defaultSleepTimeGoalChanged());
}

bool Settings::sleepTimeScheduleEnabled() { return sleepTimeScheduleEnabledKey().get(); }
void Settings::setSleepTimeScheduleEnabled(bool value) { sleepTimeScheduleEnabledKey().set(value); }

std::optional<FocusType> Settings::previousFocusTypePomodoro() { return previousFocusTypePomodoroKey().get(); }
void Settings::setPreviousFocusTypePomodoro(std::optional<FocusType> value) {
    previousFocusTypePomodoroKey().set(value);
}
std::optional<FocusType> Settings::previousFocusTypeCountdown() { return previousFocusTypeCountdownKey().get(); }
void Settings::setPreviousFocusTypeCountdown(std::optional<FocusType> value) {
    previousFocusTypeCountdownKey().set(value);
}
std::optional<FocusType> Settings::previousFocusTypeAddTime() { return previousFocusTypeAddTimeKey().get(); }
void Settings::setPreviousFocusTypeAddTime(std::optional<FocusType> value) {
    previousFocusTypeAddTimeKey().set(value);
}

FocusType Settings::defaultFocusType() {
    double legacyGoal = legacyDefaultFocusGoalKey().get();
    if (legacyGoal > 0) {
        defaultFocusTypeKey().set(FocusType::countdown(legacyGoal));
        legacyDefaultFocusGoalKey().set(0);
    }
    return defaultFocusTypeKey().get();
}

void Settings::setDefaultFocusType(const FocusType& value) {
    FocusType old = defaultFocusType();
    switch (old.abstractType().value()) {
        case AbstractFocusType::pomodoro: setPreviousFocusTypePomodoro(old); break;
        case AbstractFocusType::countdown: setPreviousFocusTypeCountdown(old); break;
        case AbstractFocusType::addTime: setPreviousFocusTypeAddTime(old); break;
    }
    defaultFocusTypeKey().set(value);
}

std::optional<std::string> Settings::defaultFocusTagId() { return defaultFocusTagIdKey().get(); }
void Settings::setDefaultFocusTagId(std::optional<std::string> value) { defaultFocusTagIdKey().set(value); }

SleepDataSource Settings::defaultSleepDataSource() {
    return defaultSleepDataSourceKey().get().value_or(SleepDataSource::thisApp());
}
void Settings::setDefaultSleepDataSource(const SleepDataSource& value) {
    setNotifying(value, defaultSleepDataSource, [](const SleepDataSource& v) { defaultSleepDataSourceKey().set(v); },
                 NotificationName::defaultSleepSourceDidChange());
}

bool Settings::syncToHealthKitSleepAnalysis() { return syncToHealthKitSleepAnalysisKey().get(); }
void Settings::setSyncToHealthKitSleepAnalysis(bool value) { syncToHealthKitSleepAnalysisKey().set(value); }

bool Settings::syncToCloudKit() { return syncToCloudKitKey().get(); }
void Settings::setSyncToCloudKit(bool value) {
    setNotifying(value, syncToCloudKit, [](bool v) { syncToCloudKitKey().set(v); },
                 NotificationName::syncToCloudKitChanged());
}

std::optional<Date> Settings::cloudKitLastSyncDate() { return cloudKitLastSyncDateKey().get(); }
void Settings::setCloudKitLastSyncDate(std::optional<Date> value) { cloudKitLastSyncDateKey().set(value); }

// A raw text that is no theme reads as following the system.
ColorTheme Settings::colorTheme() {
    return ColorTheme::fromRawValue(colorThemeKey().get()).value_or(ColorTheme::system);
}
void Settings::setColorTheme(ColorTheme value) {
    std::string previous = colorThemeKey().get();
    std::string next = value.rawValue();
    colorThemeKey().set(next);
    if (previous != next) postLater(NotificationName::colorThemeChanged());
}

bool Settings::weekStartsFromMonday() { return weekStartsFromMondayKey().get(); }
void Settings::setWeekStartsFromMonday(bool value) { weekStartsFromMondayKey().set(value); }

bool Settings::using24HoursFormat() {
    if (auto stored = using24HoursFormatKey().get()) return *stored;
    auto pattern = platform::Locale::dateFormatFromTemplate("j", platform::Locale::current());
    bool detected = pattern ? pattern->find('a') == std::string::npos : true;
    using24HoursFormatKey().set(detected);
    return detected;
}
void Settings::setUsing24HoursFormat(bool value) { using24HoursFormatKey().set(value); }

std::optional<Date> Settings::pendrickInActiveTime() { return pendrickInActiveTimeKey().get(); }
void Settings::resetPendrickInActiveTime() { pendrickInActiveTimeKey().reset(); }

std::optional<std::string> Settings::dorvaneFocusStatus() { return dorvaneFocusStatusKey().get(); }
void Settings::setDorvaneFocusStatus(std::optional<std::string> value) {
    dorvaneFocusStatusKey().set(value);
    dorvaneFocusStatusTimestampKey().set(Date::now().timeIntervalSince1970());
}

}  // namespace dorvane
