#include "widgets/quellane/LSQuellaneWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration LSQuellaneWidget::body() const {
    return declaredWidget(kind, std::string("LSQuellaneConfigurationIntent"), accessoryFamilies())
        .configurationDisplayName("LockScreen.QuellaneWidget.Name")
        .description("LockScreen.QuellaneWidget.Description");
}

}  // namespace dorvane
