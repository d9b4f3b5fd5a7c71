#pragma once
// Gives the root view its focus page: the tag list before watchOS 10, the focus
// tab from 10, both over the router's focus context and tag-list model, asking the
// router for the waiting tag and the switch to the screen-time page. Main thread.
#include <memory>

#include "watch/focus/FocusNavigation.hpp"

namespace dorvane {

class ContentViewRouter;

// The focus navigation of `router` (held weakly by the routing hooks).
FocusNavigation focusNavigation(const std::shared_ptr<ContentViewRouter>& router);
// Installs the two focus pages into the root view; idempotent.
void installFocusScreens();

}  // namespace dorvane
