#include "core/Modules/Database/WidgetTag+Tag.hpp"

#include "core/Modules/Database/TagPresentation.hpp"

namespace dorvane {

WidgetTag widgetTag(const FocusTagObject& tag) {
    std::optional<WidgetFocusGoal> goal;
    if (auto focusGoal = tag.focusGoal()) goal = focusGoal->toWidgetFocusGoal();
    return WidgetTag(tag.id().value_or(""), displayTitle(tag), tag.emoji(), goal, tag.type(), tag.isDefault());
}

}  // namespace dorvane
