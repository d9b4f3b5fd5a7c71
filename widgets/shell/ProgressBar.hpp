#pragma once
// The progress ring of the figure cells: a disc in the fill colour, a track, the
// arc from twelve o'clock clockwise to the fraction, and a dot at its end; above
// 1 the ring is thicker, in the bold tint, and the dot marks the overrun. No
// fraction: a plain disc. A fraction that is not finite (a total of 0) draws a
// full ring without the dot. Values; any thread.
#include <optional>

#include "core/Intents/IntentEnums.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"

namespace dorvane {

struct ProgressTintColors {
    platform::DynamicColor regular;
    platform::DynamicColor bold;
};

struct ProgressBar {
    std::optional<platform::Image> icon = std::nullopt;
    double iconScale = 1;
    std::optional<double> value = std::nullopt;  // 1: complete
    WidgetTheme theme = WidgetTheme::unknown;
    std::optional<ProgressTintColors> tintColors = std::nullopt;

    // Line width 8 above 1, else 5.
    static double lineWidth(double value);
    // The end dot's angle in degrees about the ring's centre, from six o'clock.
    static double endDotRotation(double value);
    // The icon's side in a ring of that width: width − 28, within 16 … 24.
    static double iconSide(double width);

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

}  // namespace dorvane
