#pragma once
// `WidgetTag.init(tag:)`: the widgets' and intents' record of a store tag.
// Stateless; callable from any thread.
#include "core/Modules/Database/Tag.hpp"
#include "shared/WidgetTag.hpp"

namespace dorvane {

// Field by field: the id (a store tag always has one; the empty text stands in
// otherwise), displayTitle, the emoji, the goal as a WidgetFocusGoal (isGoal for an
// at-least goal), the focus type and the default flag.
WidgetTag widgetTag(const FocusTagObject& tag);

}  // namespace dorvane
