#pragma once
// How a shield looks (ManagedSettingsUI): the extension that dresses shields
// answers each request with one of these. Every field may be left out, and the
// system then draws its own default for it. Plain values, safe to copy between
// threads.
#include <optional>
#include <string>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Image.hpp"

namespace platform {

// The blur behind the shield's background colour, with the platform's raw values.
enum class BlurEffectStyle : int {
    extraLight = 0,
    light = 1,
    dark = 2,
    extraDark = 3,
    regular = 4,
    prominent = 5,
};

struct ShieldConfiguration {
    // One line of the shield: its text and colour.
    struct Label {
        std::string text;
        DynamicColor color;
        bool operator==(const Label&) const = default;
    };

    std::optional<BlurEffectStyle> backgroundBlurStyle;
    std::optional<DynamicColor> backgroundColor;
    std::optional<Image> icon;
    std::optional<Label> title;
    std::optional<Label> subtitle;
    std::optional<Label> primaryButtonLabel;
    std::optional<DynamicColor> primaryButtonBackgroundColor;
    std::optional<Label> secondaryButtonLabel;  // none: the shield has one button
};

}  // namespace platform
