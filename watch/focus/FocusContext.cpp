#include "watch/focus/FocusContext.hpp"

namespace dorvane {

FocusContext::FocusContext() : tag(WatchFocusTag::noTag()), focusType(FocusType::defaultType()) {}

void FocusContext::reset() {
    isFocusing = false;
    tag = WatchFocusTag::noTag();
    focusType = FocusType::defaultType();
}

void FocusContext::setDismissFocusNavigation(bool value) {
    objectWillChange.send();
    dismissFocusNavigation_ = value;
}

}  // namespace dorvane
