#include "shared/AppGroupKeys.hpp"

#include <cstdio>
#include <cstdlib>

#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

const std::shared_ptr<platform::UserDefaults>& appGroupSuite() {
    static const std::shared_ptr<platform::UserDefaults> suite = [] {
        auto made = platform::UserDefaults::suite(SuiteIdentifier::appGroup());
        if (!made) {
            std::fprintf(stderr, "fatal: cannot open the app-group suite %s\n", SuiteIdentifier::appGroup().c_str());
            std::abort();
        }
        return made;
    }();
    return suite;
}

#define DORVANE_APP_GROUP_KEY(member, type, name, defaultValue)         \
    const Key<type>& AppGroupKeys::member() {                           \
        static const Key<type> key(name, defaultValue, appGroupSuite()); \
        return key;                                                     \
    }

DORVANE_APP_GROUP_KEY(screenTimeToday, std::optional<ScreenTimeToday>, "WidgetDatabase.ScreenTimeToday", std::nullopt)
DORVANE_APP_GROUP_KEY(screenTimeThisWeek, std::optional<ScreenTimeOfDays>, "WidgetDatabase.ScreenTimeThisWeek",
                      std::nullopt)
DORVANE_APP_GROUP_KEY(screenTimeThisMonth, std::optional<ScreenTimeOfDays>, "WidgetDatabase.ScreenTimeThisMonth",
                      std::nullopt)
DORVANE_APP_GROUP_KEY(focusTimeToday, std::optional<FocusTimeToday>, "WidgetDatabase.FocusTimeToday", std::nullopt)
DORVANE_APP_GROUP_KEY(focusTimeThisWeek, std::vector<FocusTimeToday>, "WidgetDatabase.FocusTimeThisWeek", {})
DORVANE_APP_GROUP_KEY(focusTimeThisMonth, std::vector<FocusTimeToday>, "WidgetDatabase.FocusTimeThisMonth", {})
DORVANE_APP_GROUP_KEY(focusTimeThisYear, std::vector<FocusTimeToday>, "WidgetDatabase.FocusTimeThisYear", {})
DORVANE_APP_GROUP_KEY(currentFocusState, std::optional<WidgetFocusState>, "WidgetDatabase.WidgetFocusState",
                      std::nullopt)
DORVANE_APP_GROUP_KEY(widgetScreenTimeGoal, std::optional<double>, "WidgetDatabase.ScreenTimeGoal", std::nullopt)
DORVANE_APP_GROUP_KEY(widgetPickupsGoal, std::optional<std::int64_t>, "WidgetDatabase.PickupsGoal", std::nullopt)
DORVANE_APP_GROUP_KEY(widgetSleepTimeGoal, std::optional<double>, "WidgetDatabase.SleepTimeGoal", std::nullopt)
DORVANE_APP_GROUP_KEY(lastestLockTime, std::optional<platform::Date>, "WidgetDatabase.LatestLockTime", std::nullopt)
DORVANE_APP_GROUP_KEY(lastestUnlockTime, std::optional<platform::Date>, "WidgetDatebase.LatestUnlockTime",
                      std::nullopt)
DORVANE_APP_GROUP_KEY(widgetTags, std::vector<WidgetTag>, "WidgetDatabase.WidgetTags", {})
DORVANE_APP_GROUP_KEY(intentTags, std::optional<std::vector<WidgetTag>>, "IntentDatabase.Tags", std::nullopt)

#undef DORVANE_APP_GROUP_KEY

}  // namespace dorvane
