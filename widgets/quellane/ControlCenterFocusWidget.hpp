#pragma once
// The controls that start a focus timer of one mode: `ControlCenterFocusWidget`
// of a mode, and the three controls the bundle lists, each giving one mode.
// Declared for the bundle (kind) with a template that does nothing until built.
#include "platform/widgetkit/ControlConfiguration.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

struct ControlCenterFocusWidget {
    AbstractFocusType type;
    platform::ControlConfiguration body() const;
};

struct ControlCenterAddTimeWidget {
    platform::ControlConfiguration body() const { return ControlCenterFocusWidget{AbstractFocusType::addTime}.body(); }
};
struct ControlCenterCountdownWidget {
    platform::ControlConfiguration body() const {
        return ControlCenterFocusWidget{AbstractFocusType::countdown}.body();
    }
};
struct ControlCenterPomodoroWidget {
    platform::ControlConfiguration body() const { return ControlCenterFocusWidget{AbstractFocusType::pomodoro}.body(); }
};

}  // namespace dorvane
