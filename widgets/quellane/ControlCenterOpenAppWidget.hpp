#pragma once
// The open-app control (iOS 18): a button that brings the app to the front by
// running ControlCenterOpenAppIntent. No value, never reloaded. Stateless.
#include "platform/widgetkit/ControlConfiguration.hpp"

namespace dorvane {

struct ControlCenterOpenAppWidget {
    platform::ControlConfiguration body() const;
};

}  // namespace dorvane
