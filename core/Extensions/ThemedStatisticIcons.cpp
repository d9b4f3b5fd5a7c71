#include "core/Extensions/ThemedStatisticIcons.hpp"

#include "core/Extensions/Bundle.hpp"

namespace dorvane {
namespace {

std::optional<platform::Image> themed(const std::string& baseName, ColorTheme theme) {
    const auto& framework = Bundle::framework();
    return platform::Image::named(ThemedStatisticIcons::imageName(baseName, theme),
                                  framework ? *framework : platform::Bundle::main());
}

}  // namespace

std::string ThemedStatisticIcons::imageName(const std::string& baseName, ColorTheme theme) {
    switch (theme.value()) {
        case ColorTheme::system:
            return baseName;
        case ColorTheme::light:
            return baseName + "Light";
        case ColorTheme::dark:
            return baseName + "Dark";
    }
    return baseName;
}

std::optional<platform::Image> ThemedStatisticIcons::walkingLife(ColorTheme theme) {
    return themed("walkingLife", theme);
}
std::optional<platform::Image> ThemedStatisticIcons::stationaryLife(ColorTheme theme) {
    return themed("indoorLife", theme);
}
std::optional<platform::Image> ThemedStatisticIcons::lastPickup(ColorTheme theme) {
    return themed("lastPickupIcon", theme);
}
std::optional<platform::Image> ThemedStatisticIcons::continuouslyUsage(ColorTheme theme) {
    return themed("unstopUsing", theme);
}
std::optional<platform::Image> ThemedStatisticIcons::bestBreak(ColorTheme theme) {
    return themed("bestBreak", theme);
}

}  // namespace dorvane
