#pragma once
// The watch screens' palette: colours named after their hex value, made once on
// first use, and the colour-from-hex constructor the screens also call with texts
// of their own. `UIColor` holds the platform colour class's members, `ViewColor`
// the view framework's. Thread-safe.
#include <string_view>

#include "platform/graphics/Color.hpp"
#include "platform/ui/Paint.hpp"

namespace dorvane {

// A colour from hex text: surrounding non-alphanumerics trimmed; 3 digits RGB, 6
// RRGGBB, 8 RRGGBBAA; any other length opaque black; unreadable digits read as 0.
platform::Color colorFromHex(std::string_view hex);

// A fixed colour as a view's fill, the same in light and dark.
inline platform::Paint paint(const platform::Color& color) {
    return platform::Paint(platform::DynamicColor(color));
}

struct UIColor {
    static const platform::Color& hexFF7E35();
    // Drawn as #FF7E3A: its name is older than its value.
    static const platform::Color& hexFE9A6B();
    static const platform::Color& hexFFAA82();
    static const platform::Color& hexE9E9E9();
    static const platform::Color& hex676767();
    static const platform::Color& hex1E1E25();
    static const platform::Color& hex131318();
    static const platform::Color& hex3C8CFF();
    static const platform::Color& hex98C2FF();
    static const platform::Color& hex659EF0();
    static const platform::Color& hex649DEF();
    static const platform::Color& hex6FAAFF();
    static const platform::Color& hexAF8FF3();
    static const platform::Color& hex4BB1AC();
};

struct ViewColor {
    static const platform::Color& hexFF7E35();
    static const platform::Color& hexFF7121();
    static const platform::Color& hex3EEBCB();
    static const platform::Color& hexB266FF();
    static const platform::Color& hex3CE0C5();
    static const platform::Color& hex24CAB5();
    static const platform::Color& hex349AFF();
    static const platform::Color& hex3399FF();
    static const platform::Color& hexF2F4FC();
};

}  // namespace dorvane
