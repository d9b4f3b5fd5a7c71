#include "widgets/quellane/ControlCenterQuellaneWidget.hpp"

#include "shared/WidgetKind.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::ControlConfiguration ControlCenterQuellaneWidget::body() const {
    return declaredControl(ControlCenterWidgetKind::quellane(), "Control.Quellane.DisplayName");
}

}  // namespace dorvane
