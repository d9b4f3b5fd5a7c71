#include "core/Extensions/ColorTheme.hpp"

namespace dorvane {

std::optional<ColorTheme> ColorTheme::fromRawValue(std::string_view rawValue) {
    if (rawValue == "system") return ColorTheme(system);
    if (rawValue == "light") return ColorTheme(light);
    if (rawValue == "dark") return ColorTheme(dark);
    return std::nullopt;
}

const char* ColorTheme::rawValue() const {
    switch (value_) {
        case system: return "system";
        case light: return "light";
        case dark: return "dark";
    }
    return "system";
}

}  // namespace dorvane
