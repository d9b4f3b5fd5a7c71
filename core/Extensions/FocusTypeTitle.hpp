#pragma once
// The user-visible names of the focus modes: a short title for the bare mode and
// a one-line description of a configured mode with its goal. These are the members
// the system adds to the widget-shared focus types (`AbstractFocusType.title`,
// `FocusType.localizedDescription`), written as free functions. Any thread.
#include <string>

#include "shared/FocusType.hpp"

namespace dorvane {

// `AbstractFocusType.title`: the localized "Focus.Timer.Pomodoro",
// "Focus.Timer.Countdown" or "Focus.Timer.AddTime".
std::string title(AbstractFocusType type);

// `FocusType.localizedDescription`: the title, then for a pomodoro or countdown ", "
// and its goal as a localized duration ("Countdown, 25m"); breaks and sessions are
// not shown.
std::string localizedDescription(const FocusType& type);

}  // namespace dorvane
