#pragma once
// The appearance the user chose (follow the system, or always light or dark),
// stored in the settings as its raw text, and the colour of each palette role
// in that appearance. Values; every member may be called from any thread (the
// roles read the main bundle's colour assets, `current()` the settings suite).
#include <optional>
#include <string_view>

#include "platform/graphics/Color.hpp"

namespace dorvane {

class ColorTheme {
public:
    enum Value { system, light, dark };

    // The palette's roles, in the order of ColorTheme's role members.
    enum class Role {
        navigationTint,
        icon,
        iconCool,
        iconCoolDark,
        text,
        textDark,
        subText,
        minorText,
        placeholder,
        highlight,
        highlightShadow,
        highlightCool,
        highlightCoolBorder,
        highlightCoolDisabled,
        highlightPink,
        highlightGold,
        highlightPurple,
        highlightGreen,
        error,
        background,
        backgroundCorner,
        backgroundDark,
        backgroundDark2,
        backgroundDark3,
        backgroundDarkHighlight,
        backgroundCool,
        backgroundCoolCorner,
        backgroundCoolDark,
        backgroundCoolLight,
        backgroundLight,
        backgroundLightDark,
        backgroundLightDark2,
        backgroundLightHighlight,
        backgroundLightShadow,
        backgroundLightShadow2,
        mask,
        border,
        borderLight,
        borderDark,
        borderCool,
        borderCoolLight,
        borderCoolDark,
        control,
        controlBackground,
        subControl,
        subControlBackground,
        controlHighlight,
        controlHighlightBackground,
    };
    static constexpr int roleCount = static_cast<int>(Role::controlHighlightBackground) + 1;
    // The role's member name, which is also its colour asset's name: "navigationTint".
    static const char* roleName(Role role);

    constexpr ColorTheme(Value value) : value_(value) {}
    // `ColorTheme(rawValue:)`: exactly "system", "light" or "dark" (case-sensitive).
    static std::optional<ColorTheme> fromRawValue(std::string_view rawValue);
    const char* rawValue() const;
    constexpr Value value() const { return value_; }
    constexpr operator Value() const { return value_; }

    // The theme of the `colorTheme` setting, read on every call; a stored text that
    // is no theme reads as `system`.
    static ColorTheme current();

    bool isSystem() const { return value_ == system; }
    // light: false; dark: true; system: whether the current traits are dark (from
    // iOS 13 on; false before).
    bool isDarkMode() const;

    // The role's colour in this theme. light and dark themes give the role's fixed
    // light or dark value. The system theme gives the main bundle's colour asset
    // named after the role (its light value when there is none); roles that follow
    // the system appearance give the dynamic colour of their light and dark
    // values; roles equal in every theme give their one value.
    platform::DynamicColor color(Role role) const;

    // light: `light`; dark: `dark`; system: a colour that is `dark` in dark traits
    // and `light` in any other (from iOS 13 on; before, `light`).
    platform::DynamicColor dynamicColor(const platform::DynamicColor& light, const platform::DynamicColor& dark) const;

    // The roles one by one.
    platform::DynamicColor navigationTint() const { return color(Role::navigationTint); }
    platform::DynamicColor icon() const { return color(Role::icon); }
    platform::DynamicColor iconCool() const { return color(Role::iconCool); }
    platform::DynamicColor iconCoolDark() const { return color(Role::iconCoolDark); }
    platform::DynamicColor text() const { return color(Role::text); }
    platform::DynamicColor textDark() const { return color(Role::textDark); }
    platform::DynamicColor subText() const { return color(Role::subText); }
    platform::DynamicColor minorText() const { return color(Role::minorText); }
    platform::DynamicColor placeholder() const { return color(Role::placeholder); }
    platform::DynamicColor highlight() const { return color(Role::highlight); }
    platform::DynamicColor highlightShadow() const { return color(Role::highlightShadow); }
    platform::DynamicColor highlightCool() const { return color(Role::highlightCool); }
    platform::DynamicColor highlightCoolBorder() const { return color(Role::highlightCoolBorder); }
    platform::DynamicColor highlightCoolDisabled() const { return color(Role::highlightCoolDisabled); }
    platform::DynamicColor highlightPink() const { return color(Role::highlightPink); }
    platform::DynamicColor highlightGold() const { return color(Role::highlightGold); }
    platform::DynamicColor highlightPurple() const { return color(Role::highlightPurple); }
    platform::DynamicColor highlightGreen() const { return color(Role::highlightGreen); }
    platform::DynamicColor error() const { return color(Role::error); }
    platform::DynamicColor background() const { return color(Role::background); }
    platform::DynamicColor backgroundCorner() const { return color(Role::backgroundCorner); }
    platform::DynamicColor backgroundDark() const { return color(Role::backgroundDark); }
    platform::DynamicColor backgroundDark2() const { return color(Role::backgroundDark2); }
    platform::DynamicColor backgroundDark3() const { return color(Role::backgroundDark3); }
    platform::DynamicColor backgroundDarkHighlight() const { return color(Role::backgroundDarkHighlight); }
    platform::DynamicColor backgroundCool() const { return color(Role::backgroundCool); }
    platform::DynamicColor backgroundCoolCorner() const { return color(Role::backgroundCoolCorner); }
    platform::DynamicColor backgroundCoolDark() const { return color(Role::backgroundCoolDark); }
    platform::DynamicColor backgroundCoolLight() const { return color(Role::backgroundCoolLight); }
    platform::DynamicColor backgroundLight() const { return color(Role::backgroundLight); }
    platform::DynamicColor backgroundLightDark() const { return color(Role::backgroundLightDark); }
    platform::DynamicColor backgroundLightDark2() const { return color(Role::backgroundLightDark2); }
    platform::DynamicColor backgroundLightHighlight() const { return color(Role::backgroundLightHighlight); }
    platform::DynamicColor backgroundLightShadow() const { return color(Role::backgroundLightShadow); }
    platform::DynamicColor backgroundLightShadow2() const { return color(Role::backgroundLightShadow2); }
    platform::DynamicColor mask() const { return color(Role::mask); }
    platform::DynamicColor border() const { return color(Role::border); }
    platform::DynamicColor borderLight() const { return color(Role::borderLight); }
    platform::DynamicColor borderDark() const { return color(Role::borderDark); }
    platform::DynamicColor borderCool() const { return color(Role::borderCool); }
    platform::DynamicColor borderCoolLight() const { return color(Role::borderCoolLight); }
    platform::DynamicColor borderCoolDark() const { return color(Role::borderCoolDark); }
    platform::DynamicColor control() const { return color(Role::control); }
    platform::DynamicColor controlBackground() const { return color(Role::controlBackground); }
    platform::DynamicColor subControl() const { return color(Role::subControl); }
    platform::DynamicColor subControlBackground() const { return color(Role::subControlBackground); }
    platform::DynamicColor controlHighlight() const { return color(Role::controlHighlight); }
    platform::DynamicColor controlHighlightBackground() const { return color(Role::controlHighlightBackground); }

    // Fixed in every theme: #C1CEDF and #5E6C87.
    platform::DynamicColor lightBlueGray() const;
    platform::DynamicColor blueGray() const;

private:
    Value value_;
};

}  // namespace dorvane
