#pragma once
// The three focus-timer controls (iOS 18), one per focus mode: a toggle that is
// on while the focus state the phone application keeps in the suite belongs to
// the control's mode; a flip runs ControlCenterFocusIntent with the mode and the
// state shown. They write nothing. Stateless; values read the suite on any thread.
#include "platform/widgetkit/ControlConfiguration.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

struct ControlCenterFocusEntry {
    bool isPreview = false;
    bool isRunning = false;
    bool operator==(const ControlCenterFocusEntry&) const = default;
};

class ControlCenterFocusProvider : public platform::ControlValueProvider<ControlCenterFocusEntry> {
public:
    using Entry = ControlCenterFocusEntry;
    explicit ControlCenterFocusProvider(AbstractFocusType focusType) : focusType(focusType) {}
    AbstractFocusType focusType;

    Entry previewValue() const override { return {true, false}; }
    // Running when the stored state's phase maps to this mode (a pomodoro break
    // to pomodoro); a paused session still runs. Nothing stored: off.
    Entry currentValue() const override;
};

// One control's configuration, by mode: kind, display name, icon and tint.
struct ControlCenterFocusWidget {
    AbstractFocusType focusType;

    // The display-name key: "Focus.Timer.Pomodoro", "…Countdown", "…AddTime".
    static const char* displayNameKey(AbstractFocusType focusType);
    // "control-center." followed by the mode's raw value.
    static std::string iconName(AbstractFocusType focusType);
    // "#E15454", "#B266FF", "#3399FF".
    static const char* tintHex(AbstractFocusType focusType);

    platform::ControlTemplate toggle(const ControlCenterFocusEntry& entry) const;
    platform::ControlConfiguration body() const;
};

struct ControlCenterPomodoroWidget {
    platform::ControlConfiguration body() const { return ControlCenterFocusWidget{AbstractFocusType::pomodoro}.body(); }
};
struct ControlCenterCountdownWidget {
    platform::ControlConfiguration body() const {
        return ControlCenterFocusWidget{AbstractFocusType::countdown}.body();
    }
};
struct ControlCenterAddTimeWidget {
    platform::ControlConfiguration body() const { return ControlCenterFocusWidget{AbstractFocusType::addTime}.body(); }
};

}  // namespace dorvane
