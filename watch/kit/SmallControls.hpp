#pragma once
// The watch screens' small shared pieces: a focus mode's localised name, the round
// back button of setup toolbars, the bar shape with rounded top corners, and the
// navigation container background set by system version. Main thread (views).
#include <string>

#include "platform/graphics/Path.hpp"
#include "platform/ui/Interaction.hpp"
#include "platform/ui/Shape.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

// "Focus.FocusType.Pomodoro", "…Countdown", "…AddTime", localised (the key when missing).
std::string localizedTitle(AbstractFocusType type);

// A chevron in a faint circle that ends the current presentation.
struct NavigationBackButton {
    platform::Color tintColor;
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

// A rectangle whose top corners are rounded with `radius` and bottom ones square;
// lower than twice the radius, it is the top cap of such a shape.
struct TopRoundedCorner {
    double radius = 0;
    platform::Path path(const platform::Rect& rect) const;
    platform::Shape shape() const;
};

// From watchOS 10, `color` as the view's navigation container background; before, the view unchanged.
platform::View navigationContainerBackground(const platform::View& view, const platform::Color& color,
                                             const platform::EnvironmentValues& env);

}  // namespace dorvane
