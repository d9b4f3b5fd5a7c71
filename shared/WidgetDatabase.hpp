#pragma once
// Static readers of the widget records in the app-group suite, and the intent tag
// list. Every read fetches and decodes the stored value anew; nothing is cached.
// The two refresh dates are per-process; the widget bridge guards its own use of them.
#include <optional>
#include <vector>

#include "shared/AppGroupKeys.hpp"

namespace dorvane {

class WidgetDatabase {
public:
    // None when unset or outside what a person can set (shared/SettableGoals.hpp).
    static std::optional<double> screenTimeGoal();
    static std::optional<std::int64_t> pickupsGoal();
    static std::optional<double> sleepTimeGoal();

    static std::optional<ScreenTimeToday> screenTimeToday();
    static std::optional<ScreenTimeOfDays> screenTimeThisWeek();
    static std::optional<ScreenTimeOfDays> screenTimeThisMonth();
    static std::optional<FocusTimeToday> focusTimeToday();
    static std::vector<FocusTimeToday> focusTimeThisWeek();
    static std::vector<FocusTimeToday> focusTimeThisMonth();
    static std::vector<FocusTimeToday> focusTimeThisYear();
    static std::optional<WidgetFocusState> currentFocusState();

    static std::optional<platform::Date> lastestLockTime();
    static void setLastestLockTime(const std::optional<platform::Date>& date);
    static std::optional<platform::Date> lastestUnlockTime();
    static void setLastestUnlockTime(const std::optional<platform::Date>& date);

    static std::vector<WidgetTag> tags();
    static void setTags(const std::vector<WidgetTag>& tags);

    // The age against which the widget bridge weighs a refresh date: 600 seconds.
    static constexpr double minRefreshInterval = 600;
    static std::optional<platform::Date> recentWidgetScreenTimeDataRefreshDate;
    static std::optional<platform::Date> recentWidgetFocusDataRefreshDate;
    // Forgets both refresh dates so the next refresh rewrites the period series.
    static void setNeedsRefreshData();
};

class IntentDatabase {
public:
    // Absent until the list was first written.
    static std::optional<std::vector<WidgetTag>> tags();
    static void setTags(const std::vector<WidgetTag>& tags);
    // The first tag of the list whose id matches exactly.
    static std::optional<WidgetTag> tag(const std::string& id);
};

}  // namespace dorvane
