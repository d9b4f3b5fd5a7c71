#include "widgets/quellane/ControlCenterQuellaneWidget.hpp"

#include "core/Extensions/Colors.hpp"
#include "shared/WidgetKind.hpp"
#include "widgets/quellane/ControlCenterIntents.hpp"
#include "widgets/quellane/QuellaneWidgetState.hpp"

namespace dorvane {

ControlCenterQuellaneEntry ControlCenterQuellaneProvider::previewValue() const {
    return {true, false, false};
}

ControlCenterQuellaneEntry ControlCenterQuellaneProvider::currentValue() const {
    const auto state = QuellaneWidgetState::current();
    const auto* onGoing = state.onGoingValue();
    if (!onGoing) return {false, false, false};
    const bool breaking = onGoing->breakInterval.has_value();
    return {false, !breaking, breaking};
}

platform::ControlTemplate ControlCenterQuellaneWidget::toggle(const ControlCenterQuellaneEntry& value) {
    auto intent = std::make_shared<ControlCenterQuellaneIntent>(value.isRunning, value.isBreaking);
    // The label tells a break from no blocking at all, whatever state the platform passes.
    const char* text = value.isBreaking  ? "Control.Quellane.State.Paused"
                       : value.isRunning ? "Control.Quellane.State.On"
                                         : "Control.Quellane.State.NotRunning";
    auto t = platform::ControlWidgetToggle(
        "Control.Quellane.Title", value.isRunning, platform::toggleAction(value.isRunning, intent), [text](bool) {
            return platform::ControlLabel{text, "control-center.quellane", false, std::nullopt};
        });
    t.tint = colorFromHex("#3399FF");
    return t;
}

platform::ControlConfiguration ControlCenterQuellaneWidget::body() const {
    return platform::StaticControlConfiguration(
               ControlCenterWidgetKind::quellane(), std::make_shared<const ControlCenterQuellaneProvider>(),
               std::function<platform::ControlTemplate(const ControlCenterQuellaneEntry&)>(toggle))
        .displayName("Control.Quellane.DisplayName");
}

}  // namespace dorvane
