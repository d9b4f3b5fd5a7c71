#include "widgets/liveactivity/LAQuellaneActivityWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

std::shared_ptr<const platform::LiveActivityConfiguration> LAQuellaneActivityWidget::body() const {
    return declaredActivity("LAQuellaneActivityAttributes");
}

}  // namespace dorvane
