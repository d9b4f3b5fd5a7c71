#pragma once
// The palette as the user interface asks for it: each role in the current theme
// (`UIColor.<role>`), the fixed named colours, and the hexadecimal text form of
// colours kept in tag and widget records. Stateless; any thread (a role reads the
// theme setting on every call).
//
// The view framework draws with the graphics layer's colours, so the bridges
// `UIColor.color` and `Color.uiColor` are the identity here and `Color(hex:)` is
// colorFromHex().
#include <optional>
#include <string>
#include <string_view>

#include "core/Extensions/ColorTheme.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Image.hpp"

namespace dorvane {

// `UIColor(hex:)`: "#RRGGBB", "RRGGBB", "#RGB" (each digit doubled) or "#RRGGBBAA"
// (alpha last), digits of either case, the "#" optional. Never fails: any other
// text gives white with alpha 0.
platform::Color colorFromHex(std::string_view hex);
// The colour of a text colorFromHex() reads; none for a text it reads as its fallback.
std::optional<platform::Color> parsedColorFromHex(std::string_view hex);

// `UIColor.hex(alpha:)`: "#rrggbb", or "#rrggbbaa" with alpha; lower-case digits,
// each component times 255 truncated toward zero. A dynamic colour is resolved
// against the current traits first.
std::string hex(const platform::DynamicColor& color, bool alpha);

// `UIColor.image(size:)`: an opaque image of `size` points at the main screen's
// scale filled with the colour; none when no context of that size can be made.
std::optional<platform::Image> image(const platform::DynamicColor& color, platform::Size size);

// `UIColor`'s static palette members.
struct Colors {
    // The roles in ColorTheme::current(), read on every call.
    static platform::DynamicColor role(ColorTheme::Role role) { return ColorTheme::current().color(role); }
    // `UIColor.dynamicColor(light:dark:)`: ColorTheme::current().dynamicColor(light, dark).
    static platform::DynamicColor dynamicColor(const platform::DynamicColor& light,
                                               const platform::DynamicColor& dark) {
        return ColorTheme::current().dynamicColor(light, dark);
    }

    static platform::DynamicColor navigationTint() { return role(ColorTheme::Role::navigationTint); }
    static platform::DynamicColor icon() { return role(ColorTheme::Role::icon); }
    static platform::DynamicColor iconCool() { return role(ColorTheme::Role::iconCool); }
    static platform::DynamicColor iconCoolDark() { return role(ColorTheme::Role::iconCoolDark); }
    static platform::DynamicColor text() { return role(ColorTheme::Role::text); }
    static platform::DynamicColor textDark() { return role(ColorTheme::Role::textDark); }
    static platform::DynamicColor subText() { return role(ColorTheme::Role::subText); }
    static platform::DynamicColor minorText() { return role(ColorTheme::Role::minorText); }
    static platform::DynamicColor placeholder() { return role(ColorTheme::Role::placeholder); }
    static platform::DynamicColor highlight() { return role(ColorTheme::Role::highlight); }
    static platform::DynamicColor highlightShadow() { return role(ColorTheme::Role::highlightShadow); }
    static platform::DynamicColor highlightCool() { return role(ColorTheme::Role::highlightCool); }
    static platform::DynamicColor highlightCoolBorder() { return role(ColorTheme::Role::highlightCoolBorder); }
    static platform::DynamicColor highlightCoolDisabled() { return role(ColorTheme::Role::highlightCoolDisabled); }
    static platform::DynamicColor highlightPink() { return role(ColorTheme::Role::highlightPink); }
    static platform::DynamicColor highlightGold() { return role(ColorTheme::Role::highlightGold); }
    static platform::DynamicColor highlightPurple() { return role(ColorTheme::Role::highlightPurple); }
    static platform::DynamicColor highlightGreen() { return role(ColorTheme::Role::highlightGreen); }
    static platform::DynamicColor error() { return role(ColorTheme::Role::error); }
    static platform::DynamicColor background() { return role(ColorTheme::Role::background); }
    static platform::DynamicColor backgroundCorner() { return role(ColorTheme::Role::backgroundCorner); }
    static platform::DynamicColor backgroundDark() { return role(ColorTheme::Role::backgroundDark); }
    static platform::DynamicColor backgroundDark2() { return role(ColorTheme::Role::backgroundDark2); }
    static platform::DynamicColor backgroundDark3() { return role(ColorTheme::Role::backgroundDark3); }
    static platform::DynamicColor backgroundDarkHighlight() { return role(ColorTheme::Role::backgroundDarkHighlight); }
    static platform::DynamicColor backgroundCool() { return role(ColorTheme::Role::backgroundCool); }
    static platform::DynamicColor backgroundCoolCorner() { return role(ColorTheme::Role::backgroundCoolCorner); }
    static platform::DynamicColor backgroundCoolDark() { return role(ColorTheme::Role::backgroundCoolDark); }
    static platform::DynamicColor backgroundCoolLight() { return role(ColorTheme::Role::backgroundCoolLight); }
    static platform::DynamicColor backgroundLight() { return role(ColorTheme::Role::backgroundLight); }
    static platform::DynamicColor backgroundLightDark() { return role(ColorTheme::Role::backgroundLightDark); }
    static platform::DynamicColor backgroundLightDark2() { return role(ColorTheme::Role::backgroundLightDark2); }
    static platform::DynamicColor backgroundLightHighlight() {
        return role(ColorTheme::Role::backgroundLightHighlight);
    }
    static platform::DynamicColor backgroundLightShadow() { return role(ColorTheme::Role::backgroundLightShadow); }
    static platform::DynamicColor backgroundLightShadow2() { return role(ColorTheme::Role::backgroundLightShadow2); }
    static platform::DynamicColor mask() { return role(ColorTheme::Role::mask); }
    static platform::DynamicColor border() { return role(ColorTheme::Role::border); }
    static platform::DynamicColor borderLight() { return role(ColorTheme::Role::borderLight); }
    static platform::DynamicColor borderDark() { return role(ColorTheme::Role::borderDark); }
    static platform::DynamicColor borderCool() { return role(ColorTheme::Role::borderCool); }
    static platform::DynamicColor borderCoolLight() { return role(ColorTheme::Role::borderCoolLight); }
    static platform::DynamicColor borderCoolDark() { return role(ColorTheme::Role::borderCoolDark); }
    static platform::DynamicColor control() { return role(ColorTheme::Role::control); }
    static platform::DynamicColor controlBackground() { return role(ColorTheme::Role::controlBackground); }
    static platform::DynamicColor subControl() { return role(ColorTheme::Role::subControl); }
    static platform::DynamicColor subControlBackground() { return role(ColorTheme::Role::subControlBackground); }
    static platform::DynamicColor controlHighlight() { return role(ColorTheme::Role::controlHighlight); }
    static platform::DynamicColor controlHighlightBackground() {
        return role(ColorTheme::Role::controlHighlightBackground);
    }
    // `subText` and `minorText` under other names, assets included.
    static platform::DynamicColor minorControl() { return subText(); }
    static platform::DynamicColor minorControlBorder() { return minorText(); }

    // Fixed named colours, the same in every theme.
    static platform::Color dark();             // #34314F
    static platform::Color dark2();            // #1D1D27
    static platform::Color darkTwo();          // #2D2D3C
    static platform::Color battleshipGrey();   // #707785
    static platform::Color lightBlueGrey();    // #C1CEDF
    static platform::Color blueGrey();         // #5E6C87
    static platform::Color cloudyBlue();       // #A7BFE0
    static platform::Color powderBlue();       // #C5D5ED
    static platform::Color powderBlue2();      // #CBDAE5
    static platform::Color mushroom();         // #C59D8A
    static platform::Color lightSalmon();      // #E5B8A3
    static platform::Color pinkishGrey();      // #D2A4A4
    static platform::Color lightPeriwinkle();  // #CDDBEF
    static platform::Color charcoalGrey();     // #2E303D
    static platform::Color charcoalGreyTwo();  // #3C3E4E
    static platform::Color gunmetal();         // #434556
    static platform::Color gold();             // #DABC0C
    static platform::Color pale();             // #FAE8D4
    static platform::Color lightPeach();       // #DCD2C7
    static platform::Color lightPeach2();      // #F2DDC6
    static platform::Color lightPeach3();      // #E3D2C0
    static platform::Color lightPeach4();      // #E9D3BA
    static platform::Color beige();            // #F6C794
    static platform::Color beigeTwo();         // #D3C4B0
    static platform::Color beigeThree();       // #E5C7A7
    static platform::Color iceBlue();          // #E9F0FA
    static platform::Color lightSkyBlue();     // #D7E3F3
    static platform::Color veryLightPink();    // #FFF7F3
    static platform::Color veryLightPink2();   // #F9F4EE
    static platform::Color veryLightPink3();   // #E9E9E9
    static platform::Color paleGrey();         // #F5F4F9
    static platform::Color apricot();          // #FE9A6B
    static platform::Color paleSalmonTwo();    // #FAA5A5
    static platform::Color babyPurple();       // (0.688095, 0.559616, 0.954745)
    static platform::Color seafoamBlue();      // #79C6A5
    static platform::Color dustyOrange();      // #F5773C
    static platform::Color softBlue();         // #659EF0
    static platform::Color coolGrey();         // #A4A3B0
    static platform::Color hexA4A3B0();
    static platform::Color hexC1A98E();
    static platform::Color hexF2F2F2();
    static platform::Color hexC3CEDE();
    static platform::Color hexFBB569();
    static platform::Color hexF6773C();
    static platform::Color hexE9D0BC();
    static platform::Color hex4D556A();
    static platform::Color hex1E1F20();
    static platform::Color hexEEDAC2();  // colorFromHex("#EEDAC2")
    static platform::Color hex242630();  // colorFromHex("#242630")
};

}  // namespace dorvane
