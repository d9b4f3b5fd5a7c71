/*
 * Checks hex text parsing and printing, the filled-image helper, the fixed named colours and the
 * static dynamic colour helper. The cases show that parsing drops one leading '#' and takes 3, 6
 * or 8 hex digits. Three digits are each doubled and eight put alpha last. Any other text gives
 * transparent white. Printing is lower case and truncates each channel. The fixture resets the
 * current traits after each test, because hex of a dynamic colour reads them.
 */
#include <cstdio>

#include <gtest/gtest.h>

#include "core/Extensions/Colors.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using dorvane::colorFromHex;
using dorvane::Colors;
using dorvane::hex;
using platform::Color;
using platform::DynamicColor;

namespace {

class ColorsTests : public testsupport::PlatformTest {
protected:
    void TearDown() override {
        platform::TraitCollection::setCurrent({});
        PlatformTest::TearDown();
    }
};

}  // namespace

TEST_F(ColorsTests, HexTextParsesWithOrWithoutMarkAndAlpha) {
    // Every text that cannot be parsed gives this value, as the round check against white(1, 0)
    // further down confirms.
    const char* transparentWhite = "#ffffff00";
    struct Case {
        const char* text;
        const char* parsed;  // as hex(alpha: true) prints it
    } cases[] = {
        {"#FE9A6B", "#fe9a6bff"},        {"FE9A6B", "#fe9a6bff"},
        {"#fe9a6b", "#fe9a6bff"},        {"fff", "#ffffffff"},
        {"#a1C", "#aa11ccff"},           {"#1234567F", "#1234567f"},  // alpha last
        {"00000000", "#00000000"},       {"#+1234567", "#01234567"},  // the number parser takes a leading '+'
        {"#12345", transparentWhite},    {"#GG0000", transparentWhite},
        {"", transparentWhite},          {"#", transparentWhite},
        {"##FFFFFF", transparentWhite},   // seven characters once one mark is dropped
        {"#12GG5678", transparentWhite},  // every character must be a digit
        {"#12 456", transparentWhite},   {"#-123456", transparentWhite},
        {"#FE9A6B0", transparentWhite},  {"#FE9A6B00FF", transparentWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hex(colorFromHex(c.text), true), c.parsed);
    }
    EXPECT_EQ(colorFromHex("#FE9A6B"), Color::rgb24(0xFE9A6B));
    EXPECT_EQ(colorFromHex("zz"), Color::white(1, 0));
    // The alpha is the byte divided by 255: 0x7F is 127, giving 127/255.
    EXPECT_EQ(colorFromHex("#1234567F").alpha, 0x7F / 255.0);
}

TEST_F(ColorsTests, HexTextPrintsLowerCaseWithOrWithoutAlpha) {
    EXPECT_EQ(hex(colorFromHex("#FE9A6B"), false), "#fe9a6b");
    EXPECT_EQ(hex(colorFromHex("#FE9A6B"), true), "#fe9a6bff");
    EXPECT_EQ(hex(Color::clear(), false), "#000000");
    EXPECT_EQ(hex(Color::clear(), true), "#00000000");
    // Truncated, not rounded: 0.999 × 255 = 254.7.
    EXPECT_EQ(hex(Color::rgb(0.999, 0.5, 0.002, 0.999), true), "#fe7f00fe");
}

TEST_F(ColorsTests, EveryByteSurvivesTheRoundTrip) {
    for (int byte = 0; byte < 256; ++byte) {
        char text[16];
        // Four differing channels per byte; for example, byte 16 gives "#10ef0810". Every byte
        // must come back unchanged with alpha, and as the first seven characters without it.
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", byte, 255 - byte, byte / 2, byte);
        ASSERT_EQ(hex(colorFromHex(text), true), text);
        ASSERT_EQ(hex(colorFromHex(text), false), std::string(text, 7));
    }
}

TEST_F(ColorsTests, HexOfADynamicColourIsItsCurrentAppearance) {
    DynamicColor color(Color::rgb24(0x112233), Color::rgb24(0x445566));
    EXPECT_EQ(hex(color, false), "#112233");
    platform::TraitCollection::setCurrent({platform::UserInterfaceStyle::dark});
    // Without traits set, the light value prints; after the current style becomes dark, the same
    // colour prints its dark value.
    EXPECT_EQ(hex(color, false), "#445566");
}

TEST_F(ColorsTests, FilledImageIsOpaqueAtTheScreenScale) {
    auto device = platform::SystemInfo::device();
    // At scale 2, an image of 3 × 2 points has 6 × 4 pixels.
    device.screenScale = 2;
    platform::SystemInfo::setDevice(device);

    auto image = dorvane::image(colorFromHex("#FE9A6B"), {3, 2});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 6);
    EXPECT_EQ(image->pixelHeight(), 4);
    EXPECT_EQ(image->scale(), 2);
    // Each pixel reads with alpha in the top byte and then red, green and blue, so the opaque
    // apricot colour is 0xFFFE9A6B.
    for (auto pixel : image->pixels()) ASSERT_EQ(pixel, 0xFFFE9A6Bu);

    // An opaque image has no transparent pixels: a translucent colour is drawn over black.
    auto translucent = dorvane::image(Color::white(1, 0.5), {1, 1});
    ASSERT_TRUE(translucent);
    EXPECT_EQ(translucent->pixel(0, 0) >> 24, 0xFFu);
    // The top byte shows the pixel is opaque. The low byte below 0xC0 shows half-transparent white
    // came out darker than white.
    EXPECT_LT(translucent->pixel(0, 0) & 0xFF, 0xC0u);

    // A zero or negative width gives no image.
    EXPECT_FALSE(dorvane::image(Color::black(), {0, 4}));
    EXPECT_FALSE(dorvane::image(Color::black(), {-1, 4}));
}

TEST_F(ColorsTests, FixedNamedColours) {
    struct Case {
        const char* name;
        Color color;
        const char* hex;
    } cases[] = {
        {"dark", Colors::dark(), "#34314f"},
        {"dark2", Colors::dark2(), "#1d1d27"},
        {"darkTwo", Colors::darkTwo(), "#2d2d3c"},
        {"battleshipGrey", Colors::battleshipGrey(), "#707785"},
        {"lightBlueGrey", Colors::lightBlueGrey(), "#c1cedf"},
        {"blueGrey", Colors::blueGrey(), "#5e6c87"},
        {"cloudyBlue", Colors::cloudyBlue(), "#a7bfe0"},
        {"powderBlue", Colors::powderBlue(), "#c5d5ed"},
        {"powderBlue2", Colors::powderBlue2(), "#cbdae5"},
        {"mushroom", Colors::mushroom(), "#c59d8a"},
        {"lightSalmon", Colors::lightSalmon(), "#e5b8a3"},
        {"pinkishGrey", Colors::pinkishGrey(), "#d2a4a4"},
        {"lightPeriwinkle", Colors::lightPeriwinkle(), "#cddbef"},
        {"charcoalGrey", Colors::charcoalGrey(), "#2e303d"},
        {"charcoalGreyTwo", Colors::charcoalGreyTwo(), "#3c3e4e"},
        {"gunmetal", Colors::gunmetal(), "#434556"},
        {"gold", Colors::gold(), "#dabc0c"},
        {"pale", Colors::pale(), "#fae8d4"},
        {"lightPeach", Colors::lightPeach(), "#dcd2c7"},
        {"lightPeach2", Colors::lightPeach2(), "#f2ddc6"},
        {"lightPeach3", Colors::lightPeach3(), "#e3d2c0"},
        {"lightPeach4", Colors::lightPeach4(), "#e9d3ba"},
        {"beige", Colors::beige(), "#f6c794"},
        {"beigeTwo", Colors::beigeTwo(), "#d3c4b0"},
        {"beigeThree", Colors::beigeThree(), "#e5c7a7"},
        {"iceBlue", Colors::iceBlue(), "#e9f0fa"},
        {"lightSkyBlue", Colors::lightSkyBlue(), "#d7e3f3"},
        {"veryLightPink", Colors::veryLightPink(), "#fff7f3"},
        {"veryLightPink2", Colors::veryLightPink2(), "#f9f4ee"},
        {"veryLightPink3", Colors::veryLightPink3(), "#e9e9e9"},
        {"paleGrey", Colors::paleGrey(), "#f5f4f9"},
        {"apricot", Colors::apricot(), "#fe9a6b"},
        {"paleSalmonTwo", Colors::paleSalmonTwo(), "#faa5a5"},
        {"babyPurple", Colors::babyPurple(), "#af8ef3"},
        {"seafoamBlue", Colors::seafoamBlue(), "#79c6a5"},
        {"dustyOrange", Colors::dustyOrange(), "#f5773c"},
        {"softBlue", Colors::softBlue(), "#659ef0"},
        {"coolGrey", Colors::coolGrey(), "#a4a3b0"},
        {"hexA4A3B0", Colors::hexA4A3B0(), "#a4a3b0"},
        {"hexC1A98E", Colors::hexC1A98E(), "#c1a98e"},
        {"hexF2F2F2", Colors::hexF2F2F2(), "#f2f2f2"},
        {"hexC3CEDE", Colors::hexC3CEDE(), "#c3cede"},
        {"hexFBB569", Colors::hexFBB569(), "#fbb569"},
        {"hexF6773C", Colors::hexF6773C(), "#f6773c"},
        {"hexE9D0BC", Colors::hexE9D0BC(), "#e9d0bc"},
        {"hex4D556A", Colors::hex4D556A(), "#4d556a"},
        {"hex1E1F20", Colors::hex1E1F20(), "#1e1f20"},
        {"hexEEDAC2", Colors::hexEEDAC2(), "#eedac2"},
        {"hex242630", Colors::hex242630(), "#242630"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each named colour prints its six-digit text and is fully opaque.
        EXPECT_EQ(hex(c.color, false), c.hex);
        EXPECT_EQ(c.color.alpha, 1);
    }
    // The components are fractions whose hex truncates to the listed text: 0.688095 × 255 = 175.46
    // gives af, 0.559616 × 255 = 142.7 gives 8e, and 0.954745 × 255 = 243.46 gives f3.
    EXPECT_EQ(Colors::babyPurple(), Color::rgb(0.688095, 0.559616, 0.954745));
}

TEST_F(ColorsTests, StaticDynamicColourFollowsTheCurrentTheme) {
    DynamicColor light = Color::rgb24(0x010101), dark = Color::rgb24(0x020202);
    // The default setting is the system theme: a colour of both appearances.
    EXPECT_EQ(Colors::dynamicColor(light, dark), DynamicColor(light.light(), dark.dark()));
}
