#pragma once
// The screen-time-today widget: today's figures as a grid of cells. Declared for the bundle (kind, configuration,
// families) with an entry that draws nothing until its views are built.
#include <string>

#include "platform/widgetkit/WidgetConfiguration.hpp"

namespace dorvane {

struct ScreenTimeTodayWidget {
    std::string kind;
    platform::WidgetConfiguration body() const;
};

}  // namespace dorvane
