#pragma once
// The app-group suite as this library opens it, and the typed keys of the widget
// records, goals, lock times and tag lists. Key strings are part of the stored
// format and are spelled as stored ("WidgetDatebase.LatestUnlockTime" included).
// Every key object is made once per process on first use; thread-safe.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/DefaultsKey.hpp"
#include "shared/FocusTimeToday.hpp"
#include "shared/ScreenTimeToday.hpp"
#include "shared/WidgetFocusState.hpp"
#include "shared/WidgetTag.hpp"

namespace dorvane {

template <class T>
using Key = platform::DefaultsKey<T>;

// The suite "group." + the suite identifier, one object per process. Stops the
// process when the system refuses to make it: nothing here can work without it.
const std::shared_ptr<platform::UserDefaults>& appGroupSuite();

class AppGroupKeys {
public:
    static const Key<std::optional<ScreenTimeToday>>& screenTimeToday();
    static const Key<std::optional<ScreenTimeOfDays>>& screenTimeThisWeek();
    static const Key<std::optional<ScreenTimeOfDays>>& screenTimeThisMonth();
    static const Key<std::optional<FocusTimeToday>>& focusTimeToday();
    static const Key<std::vector<FocusTimeToday>>& focusTimeThisWeek();
    static const Key<std::vector<FocusTimeToday>>& focusTimeThisMonth();
    static const Key<std::vector<FocusTimeToday>>& focusTimeThisYear();
    static const Key<std::optional<WidgetFocusState>>& currentFocusState();
    static const Key<std::optional<double>>& widgetScreenTimeGoal();
    static const Key<std::optional<std::int64_t>>& widgetPickupsGoal();
    static const Key<std::optional<double>>& widgetSleepTimeGoal();
    static const Key<std::optional<platform::Date>>& lastestLockTime();
    static const Key<std::optional<platform::Date>>& lastestUnlockTime();
    static const Key<std::vector<WidgetTag>>& widgetTags();

private:
    friend class IntentDatabase;
    static const Key<std::optional<std::vector<WidgetTag>>>& intentTags();
};

}  // namespace dorvane
