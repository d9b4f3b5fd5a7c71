#pragma once
// The screen-time-of-days widget: one or two figures day by day. Declared for the bundle (kind, configuration,
// families) with an entry that draws nothing until its views are built.
#include <string>

#include "platform/widgetkit/WidgetConfiguration.hpp"

namespace dorvane {

struct ScreenTimeOfDaysWidget {
    std::string kind;
    platform::WidgetConfiguration body() const;
};

}  // namespace dorvane
