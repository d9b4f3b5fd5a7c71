#pragma once
// The device-activity monitor extension: the system starts it in a process of
// its own whenever a monitored window starts or ends. At every edge it makes the
// blocking state of the app-group suite take effect: it ends the break when the
// break's window ends, applies the shields of both stores again and reloads the
// blocking widgets and the break control. The threshold and warning callbacks do
// nothing of their own. Called on the thread the system delivers on.
#include "platform/screentime/DeviceActivityMonitor.hpp"

namespace dorvane {

class Gorlander : public platform::DeviceActivityMonitor {
public:
    Gorlander() = default;

    void intervalDidStart(const platform::DeviceActivityName& activity) override;
    // Stops the break first when the activity is exactly the break's window.
    void intervalDidEnd(const platform::DeviceActivityName& activity) override;
    void eventDidReachThreshold(const platform::DeviceActivityEventName& event,
                                const platform::DeviceActivityName& activity) override;
    void intervalWillStartWarning(const platform::DeviceActivityName& activity) override;
    void intervalWillEndWarning(const platform::DeviceActivityName& activity) override;
    void eventWillReachThresholdWarning(const platform::DeviceActivityEventName& event,
                                        const platform::DeviceActivityName& activity) override;

private:
    // Reload, both stores, the widgets: what every edge does.
    static void applyBlockingState();
};

}  // namespace dorvane
