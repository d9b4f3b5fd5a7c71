#pragma once
// The widget data bridge: the writer of the widget records in the app-group suite
// (the goals, today's and this week's and month's screen time and focus time, the
// year's focus time while a widget shows it, the widget tag list, the running focus
// session) that widgets and controls of other processes read. Runs in the phone
// application's process.
//
// Threads: any. The two refreshes (and the refresh-date members below) run as
// blocks of the store's queue (Database::queue(); inline when the caller is already
// on it), so the per-process refresh dates of WidgetDatabase are only ever used by
// one refresh at a time, whether the main thread's debounce timers or the store's
// rebuild of today asked; nothing else may touch those dates. A caller on the main
// thread therefore waits for the store's queue. The year part of the focus refresh
// runs afterwards on the widget centre's thread and touches only the year's key and
// the store. Nothing here throws: a store that cannot be read leaves records out or
// as they were.
#include <optional>

#include "core/Modules/Database/Tag.hpp"
#include "shared/FocusType.hpp"
#include "shared/WidgetFocusState.hpp"

namespace dorvane::WidgetDatabaseRefresh {

// `WidgetDatabase.refreshScreenTimeToday()`: writes the three goals (18000 s and 60
// pickups when unset) and today's ScreenTimeToday from the store's cached today on
// every call; then, unless the series were rebuilt less than 600 s ago within the
// current week, this week's 7 days and this month's days as ScreenTimeOfDays, and
// records the moment.
void refreshScreenTimeToday();
// `WidgetDatabase.refreshFocusTimeToday()`: today's FocusTimeToday on every call;
// this week's and this month's lists of FocusTimeToday under the same rule as the
// screen-time series, with their own refresh date. With those series, from iOS 14
// on, it asks the widget centre for the placed widgets and returns; when the answer
// lists an extra-large focus summary, the answer's thread writes every day of the
// year of the refresh's moment. A failed or empty answer, or one without that
// widget, leaves the year's list as it was.
void refreshFocusTimeToday();
// `WidgetDatabase.updateFocusTags()`: the live unarchived tags, the no-tag tag
// included, in the store's order, as the widget tag list; nothing is written when
// the store cannot be queried.
void updateFocusTags();

// `WidgetDatabase.updateCurrentFocusState(...)`: stores the running session as the
// widgets' focus state (its dates taken now) and, from iOS 18 on, asks Control
// Center to reload the add-time, countdown and pomodoro focus controls, in that order.
void updateCurrentFocusState(const std::optional<FocusTagObject>& tag, const FocusType& focusType,
                             WidgetFocusState::State state, bool isPaused, double timeSpent, double goal);
// The same with nothing running: no tag, add-time, not started, not paused, 0 s spent of 0 s.
void updateCurrentFocusStateNoFocus();

// `WidgetDatabase.setNeedsRefreshData()` on the store's queue: forgets both refresh
// dates, so the next refreshes rebuild their series. The phone application calls
// this one rather than WidgetDatabase's own.
void setNeedsRefreshData();
// The refresh dates as the refreshes left them, read on the store's queue.
std::optional<platform::Date> screenTimeDataRefreshDate();
std::optional<platform::Date> focusDataRefreshDate();

}  // namespace dorvane::WidgetDatabaseRefresh
