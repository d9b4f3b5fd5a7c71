#include "widgets/lockscreen/LockedForWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration LockedForWidget::body() const {
    return declaredWidget(kind, std::nullopt, accessoryFamilies())
        .configurationDisplayName("LockedForWidget.Name")
        .description("LockedForWidget.Description");
}

}  // namespace dorvane
