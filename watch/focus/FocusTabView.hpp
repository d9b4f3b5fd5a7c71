#pragma once
// The focus page of the root pager from watchOS 10: this week and the tag list on a
// vertical pager, a start-focus and a screen-time button in the toolbar, and the
// three sheets through which a session is set up and run. It closes them all when
// the focus context's `dismissFocusNavigation` is raised. Main thread (a view).
#include "platform/ui/Interaction.hpp"
#include "watch/focus/FocusNavigation.hpp"

namespace dorvane {

struct FocusTabView {
    FocusNavigation navigation;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

}  // namespace dorvane
