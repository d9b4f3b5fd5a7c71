#include "widgets/quellane/ControlCenterOpenAppWidget.hpp"

#include "shared/WidgetKind.hpp"
#include "widgets/quellane/ControlCenterIntents.hpp"

namespace dorvane {

platform::ControlConfiguration ControlCenterOpenAppWidget::body() const {
    return platform::StaticControlConfiguration(
               ControlCenterWidgetKind::openApp(),
               [] {
                   return platform::ControlWidgetButton(
                       "Control.OpenDorvane.Title",
                       platform::intentAction(std::make_shared<ControlCenterOpenAppIntent>()),
                       platform::ControlLabel{"", "control-center.open", false, std::nullopt});
               })
        .displayName("Control.OpenDorvane.DisplayName");
}

}  // namespace dorvane
