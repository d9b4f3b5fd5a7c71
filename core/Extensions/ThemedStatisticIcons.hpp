#pragma once
// The statistic icons drawn for each appearance theme, from the framework's
// bundle (the main bundle when the framework's cannot be seen): what ColorTheme's
// walkingLife, stationaryLife, lastPickup, continuouslyUsage and bestBreak give.
// None when the bundle searched holds no such image. Thread-safe.
#include <optional>
#include <string>

#include "core/Extensions/ColorTheme.hpp"
#include "platform/graphics/Image.hpp"

namespace dorvane {

struct ThemedStatisticIcons {
    static std::optional<platform::Image> walkingLife(ColorTheme theme);
    static std::optional<platform::Image> stationaryLife(ColorTheme theme);
    static std::optional<platform::Image> lastPickup(ColorTheme theme);
    static std::optional<platform::Image> continuouslyUsage(ColorTheme theme);
    static std::optional<platform::Image> bestBreak(ColorTheme theme);

    // The image name: the base name, followed by "Light" or "Dark" for those themes.
    static std::string imageName(const std::string& baseName, ColorTheme theme);
};

}  // namespace dorvane
