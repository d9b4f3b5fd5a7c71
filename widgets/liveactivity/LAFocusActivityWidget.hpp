#pragma once
// The focus Live Activity, for `LAFocusActivityAttributes`. Declared for the bundle with views
// that draw nothing until they are built.
#include <memory>

#include "platform/widgetkit/WidgetBundle.hpp"

namespace dorvane {

struct LAFocusActivityWidget {
    std::shared_ptr<const platform::LiveActivityConfiguration> body() const;
};

}  // namespace dorvane
