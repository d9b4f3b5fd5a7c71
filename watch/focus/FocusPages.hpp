#pragma once
// The focus screens as the watch host draws them, by their place in the focus
// navigation ("focus/tab", "focus/tag-list", "focus/tag-picker",
// "focus/timer-picker", "focus/countdown", "focus/pomodoro", "focus/running",
// "focus/running.0" (the actions page), "focus/running.1" (the clock),
// "focus/running.countdown", "focus/running.addTime", "focus/completion",
// "focus/week"), each from a fixture of its own: three tags and a default one, a
// week of records, a finished session. Nothing is written to the store. Main
// thread.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ViewHost.hpp"
#include "watch/focus/FocusNavigation.hpp"
#include "watch/store/WatchFocus.hpp"

namespace dorvane {

std::vector<std::string> focusPageNames();
bool isFocusPageName(const std::string& name);
// The root of a focus screen; throws std::invalid_argument for an unknown name.
std::function<platform::View()> focusPage(const std::string& name);
// Brings a host of that root to what the name shows: the pager turned, a session run
// for a while on the clock (which must be virtual for a running screen).
void prepareFocusPage(const std::string& name, platform::ViewHost& host);

// The fixture: tags "work" (💼, pomodoro 25/5 ×4, 15 long), "read" (📚, countdown
// 40 min), "walk" (no emoji, count-up) and the default one.
std::vector<WatchFocusTag> focusFixtureTags();
// This week's fixture records, from the current week's start.
std::vector<WatchFocus> focusFixtureWeek();

}  // namespace dorvane
