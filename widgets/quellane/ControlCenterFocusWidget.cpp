#include "widgets/quellane/ControlCenterFocusWidget.hpp"

#include "shared/WidgetKind.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::ControlConfiguration ControlCenterFocusWidget::body() const {
    return declaredControl(ControlCenterWidgetKind::focus(type), "");
}

}  // namespace dorvane
