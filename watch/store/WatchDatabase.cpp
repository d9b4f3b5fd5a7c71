/*
 * Builds the watch store's three modules, each a set of preference accessors under fixed keys, and
 * applies the phone's payloads to them. Each saveModuleData reads entries by the accessors' own
 * keys and writes what passes the type rule. It then sends moduleDataChangingPublisher: settings
 * send only on a real change, and screen time only for a newer timestamp. shared hands out one
 * process-wide instance, which a process reset replaces on the next call.
 */
#include "watch/store/WatchDatabase.hpp"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/ProcessReset.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "shared/SettableGoals.hpp"
#include "watch/store/PropertyValues.hpp"

namespace dorvane {

using namespace watchvalues;

namespace {
std::shared_ptr<platform::UserDefaults> standardPreferences() {
    return platform::UserDefaults::standard();
}

// Sets the accessor to the payload's entry when it is of the accessor's type and
// differs from what it reads now; says whether it wrote.
template <class T>
bool applySetting(const UserDefaultsProperty<T>& property, const platform::PlistDictionary& payload) {
    // A key missing from the payload leaves the stored setting untouched, so a partial payload
    // changes only what it names.
    const platform::PropertyList* value = entry(payload, property.key());
    if (!value) return false;
    // An entry of another type is skipped, judged by the same reader the accessor uses for its
    // stored value.
    auto typed = UserDefaultsRawValue<T>::read(*value);
    // A goal out of range is not taken: the stored one stays.
    if (!typed || !property.inRange(*typed) || *typed == property.wrappedValue()) return false;
    property.setWrappedValue(*typed);
    return true;
}
}  // namespace

WatchDatabase::SettingsModule::SettingsModule()
    : weekStartsFromMonday("Watch.Settings.WeekStartsFromMonday", true, standardPreferences()),
      using24HoursFormat("Watch.Settings.Using24HoursFormat", true, standardPreferences()),
      screenTimeGoal("Watch.Settings.ScreenTimeGoal", 0.0, standardPreferences(), goals::isSettableDuration),
      dynamicScreenTimeGoal("Watch.Settings.ScreenTimeGoal.Dynamic", false, standardPreferences()),
      pickupGoal("Watch.Settings.PickupGoal", 0, standardPreferences(), goals::isSettablePickups),
      dynamicPickupGoal("Watch.Settings.PickupGoal.Dynamic", false, standardPreferences()),
      sleepTimeGoal("Watch.Settings.SleepTimeGoal", 0.0, standardPreferences(), goals::isSettableDuration) {}

bool WatchDatabase::SettingsModule::saveModuleData(const platform::PlistDictionary& payload) {
    bool changed = false;
    // The |= operator evaluates every call, so one change does not stop the later settings from
    // being applied.
    changed |= applySetting(weekStartsFromMonday, payload);
    changed |= applySetting(using24HoursFormat, payload);
    changed |= applySetting(dynamicScreenTimeGoal, payload);
    changed |= applySetting(screenTimeGoal, payload);
    changed |= applySetting(dynamicPickupGoal, payload);
    changed |= applySetting(pickupGoal, payload);
    changed |= applySetting(sleepTimeGoal, payload);
    // Only a real change notifies; the function returns true either way.
    if (changed) moduleDataChangingPublisher.send();
    return true;
}

WatchDatabase::ScreenTimeModule::ScreenTimeModule()
    : dataTimestamp("Watch.screenTime.dataTimestamp", std::nullopt, standardPreferences()),
      screenTimeOfToday("Watch.screenTime.screenTimeOfToday", ScreenTimeData::empty(), standardPreferences()),
      screenTimeOfWeek("Watch.screenTime.screenTimeOfWeek", {}, standardPreferences()) {}

bool WatchDatabase::ScreenTimeModule::saveModuleData(const platform::PlistDictionary& payload) {
    // A payload without a usable stamp counts as 1.0. It is then taken only when nothing is stored
    // yet or the stored stamp is below 1.
    double stamp = 1.0;
    if (const auto* value = entry(payload, dataTimestamp.key())) {
        // Any finite number is a stamp; another type or a non-finite number counts as missing.
        stamp = readDouble(*value).value_or(1.0);
    }
    const std::optional<double> stored = dataTimestamp.wrappedValue();
    // For example, a stored 1000 and a payload stamp of 999 means the whole payload is dropped.
    // With nothing stored, any positive stamp wins, so 0 or a negative stamp is refused.
    const bool newer = stored ? stamp > *stored : stamp > 0;
    if (!newer) return false;
    // From here the payload replaces the stored day and week, even where it lacks their entries.
    dataTimestamp.setWrappedValue(stamp);

    // A missing or unreadable today becomes the empty day instead of keeping the old one.
    ScreenTimeData today = ScreenTimeData::empty();
    if (const auto* value = entry(payload, screenTimeOfToday.key())) {
        if (auto* dictionary = value->dictionaryValue()) {
            if (auto day = ScreenTimeData::fromRawValue(*dictionary)) today = *day;
        }
    }
    screenTimeOfToday.setWrappedValue(today);

    std::vector<ScreenTimeData> week;
    if (const auto* value = entry(payload, screenTimeOfWeek.key())) {
        const platform::PlistArray* array = value->arrayValue();
        // The week is taken only when the entry is an array of dictionaries; any other shape
        // stores an empty week.
        bool allDictionaries = array != nullptr;
        if (array) {
            for (const auto& element : *array) allDictionaries = allDictionaries && element.dictionaryValue();
        }
        if (allDictionaries) {
            for (const auto& element : *array) {
                // Unlike the preference reader, a day that does not decode stays as an empty day
                // here, keeping each position. For example, three dictionaries with a bad middle
                // one store three days.
                week.push_back(
                    ScreenTimeData::fromRawValue(*element.dictionaryValue()).value_or(ScreenTimeData::empty()));
            }
        }
    }
    screenTimeOfWeek.setWrappedValue(week);
    moduleDataChangingPublisher.send();
    return true;
}

WatchDatabase::FocusModule::FocusModule()
    : tags("Watch.focus.tags", {}, standardPreferences()),
      recentFocus("Watch.focus.recentFocus", std::nullopt, standardPreferences()),
      weekFocuses("Watch.focus.weekFocuses", {}, standardPreferences()),
      focusesWatingForSync("Watch.focus.focusesWatingForSync", {}, standardPreferences()) {}

bool WatchDatabase::FocusModule::saveModuleData(const platform::PlistDictionary& payload) {
    // Tags are replaced, and complication descriptors reloaded, only when the entry decodes; a
    // missing or bad entry keeps the stored tags.
    if (const auto* value = entry(payload, tags.key())) {
        if (auto decoded = StorableForm<std::vector<WatchFocusTag>>::decode(*value)) {
            tags.setWrappedValue(*decoded);
            platform::ComplicationServer::sharedInstance().reloadComplicationDescriptors();
        }
    }
    std::optional<WatchFocus> recent;
    // Unlike tags, a missing or bad recent focus clears the stored one, because writing absent
    // removes the key.
    if (const auto* value = entry(payload, recentFocus.key())) recent = StorableForm<WatchFocus>::decode(*value);
    recentFocus.setWrappedValue(recent);

    std::vector<WatchFocus> week;
    if (const auto* value = entry(payload, weekFocuses.key())) {
        // Elements that fail to decode are dropped; a value that is not an array of dictionaries
        // stores an empty week.
        week = StorableForm<std::vector<WatchFocus>>::decode(*value).value_or(std::vector<WatchFocus>{});
    }
    weekFocuses.setWrappedValue(week);
    moduleDataChangingPublisher.send();
    return true;
}

WatchDatabase& WatchDatabase::shared() {
    // Never released, as the system has it. A process reset starts a fresh one on the
    // session then made; the earlier ones are kept for what may still name them.
    static std::mutex mutex;
    static WatchDatabase* current = nullptr;
    static auto* earlier = new std::vector<WatchDatabase*>;
    // The reset hook is registered once, through this static's initializer. It only retires
    // current, so the next call builds a new store.
    [[maybe_unused]] static const bool resettable = (platform::ProcessReset::add([] {
                                                         std::lock_guard lock(mutex);
                                                         if (current)
                                                             earlier->push_back(std::exchange(current, nullptr));
                                                     }),
                                                     true);
    std::lock_guard lock(mutex);
    // Creation happens under the same mutex as the reset hook, so concurrent callers get one
    // instance.
    if (!current) current = new WatchDatabase();
    return *current;
}

WatchDatabase::WatchDatabase() : session_(platform::WCSession::defaultSession()) {
    // A store file the watch cannot read would lose every session finished from now
    // on: it goes aside and the store starts afresh (the phone sends its data again).
    if (auto preferences = standardPreferences()) preferences->setAsideIfUnreadable();
}

// Keeps the non-default tags in their stored order, as a copy.
std::vector<WatchFocusTag> WatchDatabase::tagsWithoutDefault() const {
    std::vector<WatchFocusTag> result;
    for (auto& tag : focusTags()) {
        if (!tag.isDefault) result.push_back(tag);
    }
    return result;
}

}  // namespace dorvane
