#pragma once
// The control that takes or ends a break from the shields. Declared for the bundle
// (kind, display name) with a template that does nothing until it is built.
#include "platform/widgetkit/ControlConfiguration.hpp"

namespace dorvane {

struct ControlCenterQuellaneWidget {
    platform::ControlConfiguration body() const;
};

}  // namespace dorvane
