/*
 * Reads and writes widget and intent records through AppGroupKeys accessors. Stored goals pass
 * through the settable ranges, so an out-of-range value reads as absent. Two process-wide refresh
 * dates live here, and a reset hook registered during static initialisation clears them through
 * setNeedsRefreshData. IntentDatabase::tag scans the stored tag list in order for an id.
 */
#include "shared/WidgetDatabase.hpp"

#include "platform/foundation/ProcessReset.hpp"
#include "shared/SettableGoals.hpp"

namespace dorvane {

std::optional<platform::Date> WidgetDatabase::recentWidgetScreenTimeDataRefreshDate;
std::optional<platform::Date> WidgetDatabase::recentWidgetFocusDataRefreshDate;

namespace {
// The refresh dates are this process's: a fresh one rebuilds the series on its first refresh.
[[maybe_unused]] const bool refreshDatesResettable =
    (platform::ProcessReset::add([] { WidgetDatabase::setNeedsRefreshData(); }), true);
}  // namespace

namespace {
// A goal no one can set (a damaged suite's) is no goal.
std::optional<double> settableDuration(std::optional<double> goal) {
    // For example, 90000 seconds exceeds 86400 and reads as no goal, and so do NaN and any
    // negative value.
    return goal && goals::isSettableDuration(*goal) ? goal : std::nullopt;
}
}  // namespace

std::optional<double> WidgetDatabase::screenTimeGoal() {
    return settableDuration(AppGroupKeys::widgetScreenTimeGoal().get());
}
std::optional<std::int64_t> WidgetDatabase::pickupsGoal() {
    auto goal = AppGroupKeys::widgetPickupsGoal().get();
    return goal && goals::isSettablePickups(*goal) ? goal : std::nullopt;
}
std::optional<double> WidgetDatabase::sleepTimeGoal() {
    return settableDuration(AppGroupKeys::widgetSleepTimeGoal().get());
}

std::optional<ScreenTimeToday> WidgetDatabase::screenTimeToday() { return AppGroupKeys::screenTimeToday().get(); }
std::optional<ScreenTimeOfDays> WidgetDatabase::screenTimeThisWeek() {
    return AppGroupKeys::screenTimeThisWeek().get();
}
std::optional<ScreenTimeOfDays> WidgetDatabase::screenTimeThisMonth() {
    return AppGroupKeys::screenTimeThisMonth().get();
}
std::optional<FocusTimeToday> WidgetDatabase::focusTimeToday() { return AppGroupKeys::focusTimeToday().get(); }
// The focus period series return a plain vector, so unlike screenTimeToday and the screen-time
// series they have no absent state.
std::vector<FocusTimeToday> WidgetDatabase::focusTimeThisWeek() { return AppGroupKeys::focusTimeThisWeek().get(); }
std::vector<FocusTimeToday> WidgetDatabase::focusTimeThisMonth() { return AppGroupKeys::focusTimeThisMonth().get(); }
std::vector<FocusTimeToday> WidgetDatabase::focusTimeThisYear() { return AppGroupKeys::focusTimeThisYear().get(); }
std::optional<WidgetFocusState> WidgetDatabase::currentFocusState() {
    return AppGroupKeys::currentFocusState().get();
}

std::optional<platform::Date> WidgetDatabase::lastestLockTime() { return AppGroupKeys::lastestLockTime().get(); }
void WidgetDatabase::setLastestLockTime(const std::optional<platform::Date>& date) {
    AppGroupKeys::lastestLockTime().set(date);
}
std::optional<platform::Date> WidgetDatabase::lastestUnlockTime() { return AppGroupKeys::lastestUnlockTime().get(); }
void WidgetDatabase::setLastestUnlockTime(const std::optional<platform::Date>& date) {
    AppGroupKeys::lastestUnlockTime().set(date);
}

std::vector<WidgetTag> WidgetDatabase::tags() { return AppGroupKeys::widgetTags().get(); }
void WidgetDatabase::setTags(const std::vector<WidgetTag>& tags) { AppGroupKeys::widgetTags().set(tags); }

// Resets both dates to absent. The process-reset hook above calls this, so a fresh process starts
// with no recent refresh.
void WidgetDatabase::setNeedsRefreshData() {
    recentWidgetScreenTimeDataRefreshDate.reset();
    recentWidgetFocusDataRefreshDate.reset();
}

std::optional<std::vector<WidgetTag>> IntentDatabase::tags() { return AppGroupKeys::intentTags().get(); }

void IntentDatabase::setTags(const std::vector<WidgetTag>& tags) { AppGroupKeys::intentTags().set(tags); }

std::optional<WidgetTag> IntentDatabase::tag(const std::string& id) {
    auto list = tags();
    // An unset list and a list without the id both give none. The loop returns the first match, so
    // a duplicate id later in the list is never reached.
    if (!list) return std::nullopt;
    for (const auto& tag : *list)
        if (tag.id == id) return tag;
    return std::nullopt;
}

}  // namespace dorvane
