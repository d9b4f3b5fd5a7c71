#include "widgets/lockscreen/LSFocusSpecificTagWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration LSFocusSpecificTagWidget::body() const {
    return declaredWidget(kind, std::string("LSFocusSpecificTagConfigurationIntent"), accessoryFamilies())
        .configurationDisplayName("FocusOnTagWidget.Name")
        .description("FocusOnTagWidget.Description");
}

}  // namespace dorvane
