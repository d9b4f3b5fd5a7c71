#pragma once
// Drawing a widget the way the system shows it: the family's canvas (home-screen
// widgets clipped to the container's rounded shape, 22 points), the container
// background filling it unless StandBy hides it (then black shows), the system's
// content margins on iOS 17 and later unless the widget disables them, and the
// rendering mode (full colour; accented, with the accent group in the tint;
// vibrant on the lock screen, over a dark wallpaper). Any thread.
#include <optional>

#include "platform/graphics/Image.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/ui/View.hpp"

namespace platform {

struct WidgetRenderRequest {
    WidgetFamily family = WidgetFamily::systemSmall;
    ColorScheme colorScheme = ColorScheme::light;
    // None: full colour on the home screen, vibrant for the accessory families.
    std::optional<WidgetRenderingMode> mode;
    bool standBy = false;
    RedactionReasons redactionReasons = RedactionReasons::none;
    bool contentMarginsDisabled = false;
    double scale = 2;
};

// The system's content margins around a widget's content (none before iOS 17 and
// for accessory families).
EdgeInsets widgetContentMargins(WidgetFamily family, const OperatingSystemVersion& system);

// The environment WidgetKit draws the widget under: `base` (now, system, locale, …)
// with the request's family, scheme, mode, background and redaction.
EnvironmentValues widgetEnvironment(const WidgetRenderRequest& request, EnvironmentValues base);

struct RenderedWidget {
    ResolvedNode tree;           // laid out
    std::optional<Image> image;  // none when it could not be drawn
};

RenderedWidget renderWidget(const View& view, const WidgetRenderRequest& request, const EnvironmentValues& base);

}  // namespace platform
