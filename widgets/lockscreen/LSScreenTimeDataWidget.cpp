#include "widgets/lockscreen/LSScreenTimeDataWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration LSScreenTimeDataWidget::body() const {
    return declaredWidget(kind, std::string("LSScreenTimeDataConfigurationIntent"), accessoryFamilies())
        .configurationDisplayName("ScreenTimeWidget.Name")
        .description("ScreenTimeWidget.Description");
}

}  // namespace dorvane
