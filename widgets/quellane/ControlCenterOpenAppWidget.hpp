#pragma once
// The control that opens the application. Declared for the bundle
// (kind, display name) with a template that does nothing until it is built.
#include "platform/widgetkit/ControlConfiguration.hpp"

namespace dorvane {

struct ControlCenterOpenAppWidget {
    platform::ControlConfiguration body() const;
};

}  // namespace dorvane
