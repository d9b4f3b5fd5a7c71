#include "platform/widgetkit/ControlCenter.hpp"

#include "platform/widgetkit/WidgetCenter.hpp"

namespace platform {

ControlCenter& ControlCenter::shared() {
    static ControlCenter center;
    return center;
}

void ControlCenter::reloadControls(const std::string& kind) { WidgetCenter::record("control", kind); }

void ControlCenter::reloadAllControls() { WidgetCenter::record("control", std::nullopt); }

}  // namespace platform
