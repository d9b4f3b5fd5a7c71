#include "widgets/liveactivity/LAFocusActivityWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

std::shared_ptr<const platform::LiveActivityConfiguration> LAFocusActivityWidget::body() const {
    return declaredActivity("LAFocusActivityAttributes");
}

}  // namespace dorvane
