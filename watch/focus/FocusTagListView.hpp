#pragma once
// The list of the user's focus tags with each tag's focus time today, its goal and
// its mode. A row starts a session with the tag's saved mode; its more button opens
// the timer picker for it. Before watchOS 10 the list also has its own start row
// and hosts the focus sheets itself. Main thread (a view).
#include <functional>

#include "platform/ui/Interaction.hpp"
#include "watch/focus/FocusNavigation.hpp"

namespace dorvane {

struct FocusTagListView {
    FocusNavigation navigation;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;

    // A tap on a tag's row: the tag and its mode into the context, the session starts.
    static void startFocus(const FocusNavigation& navigation, const WatchFocusTag& tag);
    // Its more button: the tag and its mode into the context, the timer picker opens.
    static void showTimerPicker(const FocusNavigation& navigation, const WatchFocusTag& tag);

    struct TagCell {
        WatchFocusTag tag;
        std::function<void()> action;  // the more button
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
};

}  // namespace dorvane
