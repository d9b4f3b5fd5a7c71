#include "widgets/lockscreen/LSFocusSummaryWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration LSFocusSummaryWidget::body() const {
    return declaredWidget(kind, std::string("LSFocusSummaryConfigurationIntent"), accessoryFamilies())
        .configurationDisplayName("FocusSummaryWidget.Name")
        .description("FocusSummaryWidget.Description");
}

}  // namespace dorvane
