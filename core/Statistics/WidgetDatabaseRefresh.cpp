#include "core/Statistics/WidgetDatabaseRefresh.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateIntervals.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/TagPresentation.hpp"
#include "core/Modules/Database/WidgetTag+Tag.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDays.hpp"
#include "core/Statistics/FocusTimeToday+Focuses.hpp"
#include "core/Statistics/Focuses.hpp"
#include "core/Statistics/ScreenTimeToday+Events.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/widgetkit/ControlCenter.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/WidgetDatabase.hpp"
#include "shared/WidgetKind.hpp"

namespace dorvane::WidgetDatabaseRefresh {

using platform::Date;

namespace {

// Runs a refresh as one block of the store's queue. The refresh dates live in
// WidgetDatabase as plain variables; touching them only here keeps two refreshes
// (the main thread's debounce timers, the store's rebuild of today) from meeting.
// The bridge never fails its caller: what cannot be read is logged and skipped.
template <class F>
void onStoreQueue(const char* what, F&& body) {
    Database::queue().safeSync([&] {
        try {
            body();
        } catch (const std::exception& error) {
            log().error([&] { return std::string(what) + " failed: " + error.what(); });
        }
    });
}

// The week and month series are rebuilt at most once per minRefreshInterval, except
// that a refresh outside the week of the last rebuild rebuilds them at once.
bool shouldRebuildSeries(Date now, const std::optional<Date>& last) {
    if (!last) return true;
    if (now - *last >= WidgetDatabase::minRefreshInterval) return true;
    bool inWeekOfLast = startOfWeek(*last) <= now && now <= endOfWeek(*last);
    return !inWeekOfLast;
}

ScreenTimeOfDays screenTimeOfDays(Date start, int count) {
    EventsOfDays days(start, count);
    std::vector<ScreenTimeToday> list;
    list.reserve(static_cast<std::size_t>(count));
    for (const auto& day : days.eventsOfDays()) list.push_back(screenTimeToday(*day));
    return ScreenTimeOfDays(std::move(list));
}

// The focus record of the calendar day of `date`, its start being `day`.
FocusTimeToday focusDay(Date date, Date day) {
    Focuses focuses(DateIntervals::getDateInterval(date, 1));
    return focusTimeToday(day, focuses.focuses.value_or(std::vector<FocusData>{}), focuses.failedTimes().value_or(0));
}

// The focus records of the calendar days from `start` on: one query of the focuses
// and one reading of the tags for all of them (a year would otherwise cost 366 of
// each), each day then taking the focuses that start in it, as its own query would.
std::vector<FocusTimeToday> focusDays(Date start, int count) {
    Focuses all(DateIntervals::getDateInterval(start, count));
    std::vector<FocusData> none;
    const std::vector<FocusData>& focuses = all.focuses ? *all.focuses : none;
    std::vector<Tag> tags = liveTagsForFocusDays();  // once, not once a day
    std::vector<FocusTimeToday> days;
    days.reserve(static_cast<std::size_t>(count));
    auto next = focuses.begin();  // by start
    for (int offset = 0; offset < count; ++offset) {
        Date day = addingDay(start, offset);
        Date dayStart = startOfDay(day);
        Date dayEnd = endOfDay(day);
        while (next != focuses.end() && next->interval().start() < dayStart) ++next;
        std::vector<FocusData> ofDay;
        for (; next != focuses.end() && next->interval().start() <= dayEnd; ++next) ofDay.push_back(*next);
        auto failed = std::count_if(ofDay.begin(), ofDay.end(), [](const FocusData& focus) { return focus.failed(); });
        days.push_back(focusTimeToday(day, ofDay, failed, tags));
    }
    return days;
}

// The configuration of the extra-large focus summary, the one widget that shows the year.
constexpr const char* yearWidgetConfiguration = "FocusSummaryExtraLargeConfigurationIntent";

// Writes the year's focus days while the extra-large focus summary is placed. Runs
// on the widget centre's thread with the `now` of its refresh, and touches nothing
// else of the bridge: no refresh date, no day cache.
void writeFocusYearIfShown(Date now, const std::optional<std::vector<platform::WidgetInfo>>& widgets) {
    // A failed or empty answer says nothing about the year widget: keep what is stored.
    if (!widgets || widgets->empty()) return;
    for (const auto& widget : *widgets) {
        if (widget.configurationKind != yearWidgetConfiguration) continue;
        try {
            AppGroupKeys::focusTimeThisYear().set(focusDays(startOfYear(now), daysOfYear(now)));
        } catch (const std::exception& error) {
            log().error([&] { return std::string("the focus year failed: ") + error.what(); });
        }
        return;
    }
}

void writeFocusState(const std::optional<WidgetTag>& tag, const FocusType& focusType, WidgetFocusState::State state,
                     bool isPaused, double timeSpent, double goal) {
    AppGroupKeys::currentFocusState().set(WidgetFocusState(tag, focusType, state, isPaused, timeSpent, goal));
    if (!platform::SystemInfo::isAtLeast(18)) return;
    for (AbstractFocusType type :
         {AbstractFocusType::addTime, AbstractFocusType::countdown, AbstractFocusType::pomodoro})
        platform::ControlCenter::shared().reloadControls(ControlCenterWidgetKind::focus(type));
}

}  // namespace

void refreshScreenTimeToday() {
    onStoreQueue("refreshScreenTimeToday", [] {
        AppGroupKeys::widgetScreenTimeGoal().set(Settings::defaultScreenTimeGoal());
        AppGroupKeys::widgetPickupsGoal().set(Settings::defaultPickupGoal());
        AppGroupKeys::widgetSleepTimeGoal().set(Settings::defaultSleepTimeGoal());
        AppGroupKeys::screenTimeToday().set(screenTimeToday(Database::eventsOfToday()));

        Date now = Date::now();
        auto& last = WidgetDatabase::recentWidgetScreenTimeDataRefreshDate;
        if (!shouldRebuildSeries(now, last)) return;
        AppGroupKeys::screenTimeThisWeek().set(screenTimeOfDays(startOfWeek(now), 7));
        AppGroupKeys::screenTimeThisMonth().set(screenTimeOfDays(startOfMonth(now), daysOfMonth(now)));
        last = now;
    });
}

void refreshFocusTimeToday() {
    onStoreQueue("refreshFocusTimeToday", [] {
        Date now = Date::now();
        AppGroupKeys::focusTimeToday().set(focusDay(now, startOfDay(now)));

        auto& last = WidgetDatabase::recentWidgetFocusDataRefreshDate;
        if (!shouldRebuildSeries(now, last)) return;
        AppGroupKeys::focusTimeThisWeek().set(focusDays(startOfWeek(now), 7));
        AppGroupKeys::focusTimeThisMonth().set(focusDays(startOfMonth(now), daysOfMonth(now)));
        // The year (up to 366 focus queries) only while a widget shows it; the answer
        // comes later on the widget centre's thread. The series count as rebuilt once
        // asked, whatever the answer.
        if (platform::SystemInfo::isAtLeast(14))
            platform::WidgetCenter::shared().getCurrentConfigurations(
                [now](std::optional<std::vector<platform::WidgetInfo>> widgets, std::optional<std::string>) {
                    writeFocusYearIfShown(now, widgets);
                });
        last = now;
    });
}

void updateFocusTags() {
    std::vector<std::string> ids;
    try {
        ids = Database::getTags(false, false);
    } catch (const std::exception& error) {
        log().error([&] { return std::string("updateFocusTags failed: ") + error.what(); });
        return;
    }
    std::vector<WidgetTag> tags;
    for (const auto& id : ids) {
        try {
            if (auto tag = Database::getTag(id)) tags.push_back(widgetTag(*tag));
        } catch (const std::exception&) {
            // A tag that cannot be read is left out of the list.
        }
    }
    WidgetDatabase::setTags(tags);
}

void updateCurrentFocusState(const std::optional<FocusTagObject>& tag, const FocusType& focusType,
                             WidgetFocusState::State state, bool isPaused, double timeSpent, double goal) {
    std::optional<WidgetTag> widget;
    if (tag) widget = widgetTag(*tag);
    writeFocusState(widget, focusType, state, isPaused, timeSpent, goal);
}

void updateCurrentFocusStateNoFocus() {
    writeFocusState(std::nullopt, FocusType::addTime(), WidgetFocusState::State::notStarted, false, 0, 0);
}

void setNeedsRefreshData() {
    Database::queue().safeSync([] { WidgetDatabase::setNeedsRefreshData(); });
}

std::optional<Date> screenTimeDataRefreshDate() {
    return Database::queue().safeSync([] { return WidgetDatabase::recentWidgetScreenTimeDataRefreshDate; });
}

std::optional<Date> focusDataRefreshDate() {
    return Database::queue().safeSync([] { return WidgetDatabase::recentWidgetFocusDataRefreshDate; });
}

}  // namespace dorvane::WidgetDatabaseRefresh
