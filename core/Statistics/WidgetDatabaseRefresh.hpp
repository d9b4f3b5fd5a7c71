#pragma once
// The widget bridge: writes today's figures and the tag list that the widgets read
// from the app-group suite. Runs in the phone application's process; any thread.
//
// MINIMAL: what the store's notifications drive, computed only as far as today's
// cached events carry it (counts and sums; no week, month or year series, no sleep,
// no first or last pickup). The statistics replace this file.
namespace dorvane::WidgetDatabaseRefresh {

// The three widget goals from the settings and today's ScreenTimeToday (start of
// day, pickup count and the summed pickup time of today's cached events).
void refreshScreenTimeToday();
// Today's FocusTimeToday: one entry per live unarchived tag in tag order with the
// progress of its focus records that started today, the failed count and the last
// focus's progress.
void refreshFocusTimeToday();
// The store's live unarchived tags, default tag included, as the widget tag list.
void updateFocusTags();

}  // namespace dorvane::WidgetDatabaseRefresh
