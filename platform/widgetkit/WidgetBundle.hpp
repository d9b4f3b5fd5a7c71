#pragma once
// A widget extension's list of what it offers: widgets, controls and Live
// Activities, in order. The system calls body() whenever it needs the list.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/widgetkit/ControlConfiguration.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"

namespace platform {

// What the widget host needs of a Live-Activity configuration (ActivityKit makes them).
class LiveActivityConfiguration {
public:
    virtual ~LiveActivityConfiguration() = default;
    // The activity attributes' type name, e.g. "LAFocusActivityAttributes".
    virtual std::string attributesName() const = 0;
};

using WidgetBundleItem =
    std::variant<WidgetConfiguration, ControlConfiguration, std::shared_ptr<const LiveActivityConfiguration>>;

class WidgetBundle {
public:
    virtual ~WidgetBundle() = default;
    virtual std::vector<WidgetBundleItem> body() const = 0;
};

}  // namespace platform
