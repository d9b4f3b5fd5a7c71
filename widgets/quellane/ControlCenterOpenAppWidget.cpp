#include "widgets/quellane/ControlCenterOpenAppWidget.hpp"

#include "shared/WidgetKind.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::ControlConfiguration ControlCenterOpenAppWidget::body() const {
    return declaredControl(ControlCenterWidgetKind::openApp(), "Control.OpenDorvane.DisplayName");
}

}  // namespace dorvane
