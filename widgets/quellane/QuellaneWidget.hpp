#pragma once
// The blocking-schedule home widget. Declared for the bundle (kind, configuration,
// families) with an entry that draws nothing until its views are built.
#include <string>

#include "platform/widgetkit/WidgetConfiguration.hpp"

namespace dorvane {

struct QuellaneWidget {
    std::string kind;
    platform::WidgetConfiguration body() const;
};

}  // namespace dorvane
