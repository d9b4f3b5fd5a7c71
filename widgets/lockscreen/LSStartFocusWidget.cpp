#include "widgets/lockscreen/LSStartFocusWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration LSStartFocusWidget::body() const {
    return declaredWidget(kind, std::nullopt, accessoryFamilies())
        .configurationDisplayName("StartToFocusWidget.Name")
        .description("StartToFocusWidget.Description");
}

}  // namespace dorvane
