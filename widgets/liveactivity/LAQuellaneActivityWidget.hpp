#pragma once
// The break Live Activity, for `LAQuellaneActivityAttributes`. Declared for the bundle with views
// that draw nothing until they are built.
#include <memory>

#include "platform/widgetkit/WidgetBundle.hpp"

namespace dorvane {

struct LAQuellaneActivityWidget {
    std::shared_ptr<const platform::LiveActivityConfiguration> body() const;
};

}  // namespace dorvane
