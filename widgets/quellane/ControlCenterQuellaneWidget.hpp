#pragma once
// The break control (iOS 18): a toggle that is on while a blocking window is in
// force and no break runs, off during a break (shown as paused) or while nothing
// blocks (shown as not running). Its value comes from QuellaneWidgetState; a flip
// runs ControlCenterQuellaneIntent with the state it showed. Stateless; the value
// is read on the thread that uses the schedule centre.
#include "platform/widgetkit/ControlConfiguration.hpp"

namespace dorvane {

struct ControlCenterQuellaneEntry {
    bool isPreview = false;
    bool isRunning = false;   // a window is in force and no break runs
    bool isBreaking = false;  // a window is in force and a break runs
    bool operator==(const ControlCenterQuellaneEntry&) const = default;
};

class ControlCenterQuellaneProvider : public platform::ControlValueProvider<ControlCenterQuellaneEntry> {
public:
    using Entry = ControlCenterQuellaneEntry;
    Entry previewValue() const override;
    // From QuellaneWidgetState::current(), which reloads the schedules.
    Entry currentValue() const override;
};

struct ControlCenterQuellaneWidget {
    // The toggle drawn for a value.
    static platform::ControlTemplate toggle(const ControlCenterQuellaneEntry& value);
    platform::ControlConfiguration body() const;
};

}  // namespace dorvane
