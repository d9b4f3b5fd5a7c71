#pragma once
// What the blocking library adds to the system's frameworks: whether the running
// system has the feature, the two named managed-settings stores (made once per
// process), and the reload of the blocking widgets and the break control.
// Thread-safe.
#include "platform/screentime/ManagedSettingsStore.hpp"

namespace dorvane {

struct ScheduleAvailability {
    // iOS 16.0 or later.
    static bool isAvailable();
};

namespace ManagedSettingsStores {
// "ScreenTime": the shields of the schedule groups.
platform::ManagedSettingsStore& screenTimeStore();
// "Focus": the shield of the legacy focus schedule.
platform::ManagedSettingsStore& focusStore();
}  // namespace ManagedSettingsStores

namespace WidgetCenter {
// From iOS 16 reloads "Quellane.Widget" and "LockScreen.Quellane"; from iOS 18
// also the break control. Nothing on earlier systems.
void refreshQuellaneWidget();
}  // namespace WidgetCenter

}  // namespace dorvane
