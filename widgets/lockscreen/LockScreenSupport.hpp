#pragma once
// What every lock-screen widget shares: the content of an entry (a clear container
// background from iOS 16, nothing before), the widget context of its links, its
// images from the extension's catalogue, and the clamping of stored times before
// they become ranges or texts. Stateless; any thread.
#include <optional>
#include <string>

#include "core/Extensions/URLScheme.hpp"
#include "platform/ui/Builder.hpp"
#include "shared/WidgetDatabase.hpp"

namespace dorvane::lockscreen {

// The content of one entry: the entry view with a clear container background from
// iOS 16 (SystemInfo), an empty view before.
platform::View content(const platform::View& entryView);

// The context a lock-screen widget's links carry: the widget's name, the family
// drawn (accessoryInline when the environment names none), never StandBy or a control.
URLScheme::WidgetContext widgetContext(const std::string& name, const platform::EnvironmentValues& env);

// The first stored tag whose id is `identifier`; none without an identifier or a match.
std::optional<WidgetTag> storedTag(const std::optional<std::string>& identifier);

// An image of the widget extension's asset catalogue, at its natural size or resizable.
platform::View image(const std::string& name, bool resizable = false);
// An image in an inline widget: the system draws it at the line's height, 22 points.
platform::View inlineImage(const std::string& name);

// Seconds fit for a range or a clock text: not finite or negative reads as 0, and
// far beyond any real timer (over a thousand years) is cut there.
double clampedSeconds(double seconds);

}  // namespace dorvane::lockscreen
