#include "schedules/ScheduleSystem.hpp"

#include "platform/foundation/SystemInfo.hpp"
#include "platform/widgetkit/ControlCenter.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "shared/WidgetKind.hpp"

namespace dorvane {

bool ScheduleAvailability::isAvailable() {
    return platform::SystemInfo::isAtLeast(16);
}

namespace ManagedSettingsStores {

platform::ManagedSettingsStore& screenTimeStore() {
    static platform::ManagedSettingsStore store("ScreenTime");
    return store;
}

platform::ManagedSettingsStore& focusStore() {
    static platform::ManagedSettingsStore store("Focus");
    return store;
}

}  // namespace ManagedSettingsStores

namespace WidgetCenter {

void refreshQuellaneWidget() {
    if (!platform::SystemInfo::isAtLeast(16)) return;
    platform::WidgetCenter::shared().reloadTimelines("Quellane.Widget");
    platform::WidgetCenter::shared().reloadTimelines("LockScreen.Quellane");
    if (platform::SystemInfo::isAtLeast(18))
        platform::ControlCenter::shared().reloadControls(ControlCenterWidgetKind::quellane());
}

}  // namespace WidgetCenter

}  // namespace dorvane
