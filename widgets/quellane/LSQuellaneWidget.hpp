#pragma once
// The blocking-schedule lock-screen widget. Declared for the bundle (kind, configuration,
// families) with an entry that draws nothing until its views are built.
#include <string>

#include "platform/widgetkit/WidgetConfiguration.hpp"

namespace dorvane {

struct LSQuellaneWidget {
    std::string kind;
    platform::WidgetConfiguration body() const;
};

}  // namespace dorvane
