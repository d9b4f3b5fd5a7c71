#pragma once
// The reload centre for controls (Control Centre, Lock Screen, Action button).
// Requests land in the same record as the widget centre's, under center
// "control"; read them with WidgetCenter::reloadRequests(). Thread-safe.
#include <string>

namespace platform {

class ControlCenter {
public:
    static ControlCenter& shared();

    // Fire and forget: a failure to record is reported to SystemLog, never thrown.
    void reloadControls(const std::string& kind);
    void reloadAllControls();

private:
    ControlCenter() = default;
};

}  // namespace platform
