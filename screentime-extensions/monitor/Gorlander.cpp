#include "screentime-extensions/monitor/Gorlander.hpp"

#include "schedules/ScheduleCenter.hpp"
#include "schedules/ScheduleSystem.hpp"

namespace dorvane {

void Gorlander::applyBlockingState() {
    auto& center = ScheduleCenter::shared();
    center.loadSchedules();
    center.updateScreenTimeStore();
    center.updateFocusStore();
    WidgetCenter::refreshQuellaneWidget();
}

void Gorlander::intervalDidStart(const platform::DeviceActivityName& activity) {
    DeviceActivityMonitor::intervalDidStart(activity);
    applyBlockingState();
}

void Gorlander::intervalDidEnd(const platform::DeviceActivityName& activity) {
    DeviceActivityMonitor::intervalDidEnd(activity);
    // Stopped before the stores are updated, so the shields stand again in this
    // same callback.
    if (activity.rawValue == ScheduleGroup::Schedule::breakScheduleID) ScheduleCenter::shared().stopBreak();
    applyBlockingState();
}

void Gorlander::eventDidReachThreshold(const platform::DeviceActivityEventName& event,
                                       const platform::DeviceActivityName& activity) {
    DeviceActivityMonitor::eventDidReachThreshold(event, activity);
}

void Gorlander::intervalWillStartWarning(const platform::DeviceActivityName& activity) {
    DeviceActivityMonitor::intervalWillStartWarning(activity);
}

void Gorlander::intervalWillEndWarning(const platform::DeviceActivityName& activity) {
    DeviceActivityMonitor::intervalWillEndWarning(activity);
}

void Gorlander::eventWillReachThresholdWarning(const platform::DeviceActivityEventName& event,
                                               const platform::DeviceActivityName& activity) {
    DeviceActivityMonitor::eventWillReachThresholdWarning(event, activity);
}

}  // namespace dorvane
