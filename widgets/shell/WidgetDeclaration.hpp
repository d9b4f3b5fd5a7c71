#pragma once
// What the bundle needs of a widget whose views are not built yet: its
// configuration with the kind, intent and families the bundle promises, and an
// entry that draws nothing; the same for a Live Activity and a control. Also the
// family lists by system version that every widget configuration uses.
// Values; any thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/widgetkit/ControlConfiguration.hpp"
#include "platform/widgetkit/WidgetBundle.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"

namespace dorvane {

// `families`, with systemExtraLarge added where the running system has it (iOS 15).
std::vector<platform::WidgetFamily> withExtraLargeFromIOS15(std::vector<platform::WidgetFamily> families);
// Inline, circular and rectangular on iOS 16 and later; none before.
std::vector<platform::WidgetFamily> accessoryFamilies();
// The configuration as given, with the system's content margins disabled where
// the running system has them (iOS 17); home-screen widgets all do this.
platform::WidgetConfiguration contentMarginsDisabledFromIOS17(const platform::WidgetConfiguration& configuration);

// A widget of `kind` (configured with the intent class `intentKind`, or static)
// in `families`, whose one entry draws nothing.
platform::WidgetConfiguration declaredWidget(std::string kind, std::optional<std::string> intentKind,
                                             std::vector<platform::WidgetFamily> families);
// A Live Activity for the attributes type of that name, drawing nothing.
std::shared_ptr<const platform::LiveActivityConfiguration> declaredActivity(std::string attributesName);
// A control button of `kind` with that display-name key and no action.
platform::ControlConfiguration declaredControl(std::string kind, std::string displayNameKey);

}  // namespace dorvane
